// The one table of key bindings: what each key and each controller input
// does, and that the phases and the player take their keys from it with the
// key codes the game fixes (SDL's values).
#include "core/key_bindings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "core/gamepad_keys.h"
#include "game/intro_phase.h"
#include "game/title_phase.h"
#include "player/player.h"
#include "readable_name.h"

namespace {

// One row of the keyboard table: the key, whether Alt is down with it, and the command that the
// pair must give. The name only labels the row in test output.
struct KeyCase {
  const char* name;
  KeyCode key;
  bool alt;
  Command command;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase; without it a failing row would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyBindingCase : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyBindingCase, DoesWhatTheTableSays) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(command_of(c.key, c.alt), c.command);
}

// Alt changes the outcome for Enter alone: with it Enter gives ToggleFullscreen instead of
// Confirm, while Space, F11, Escape and the letter are listed with and without Alt and give the
// same command both times.
constexpr KeyCase KEY_CASES[] = {
    {"Enter confirms", KEY_RETURN, false, Command::Confirm},
    {"Alt and Enter switch fullscreen", KEY_RETURN, true, Command::ToggleFullscreen},
    {"Space jumps", KEY_SPACE, false, Command::Jump},
    {"Space with Alt still jumps", KEY_SPACE, true, Command::Jump},
    {"Left runs left", KEY_LEFT, false, Command::RunLeft},
    {"Right runs right", KEY_RIGHT, false, Command::RunRight},
    {"F11 switches fullscreen", KEY_F11, false, Command::ToggleFullscreen},
    {"F11 with Alt switches fullscreen", KEY_F11, true, Command::ToggleFullscreen},
    {"Escape quits", KEY_ESCAPE, false, Command::Quit},
    {"Escape with Alt quits", KEY_ESCAPE, true, Command::Quit},
    {"a letter does nothing", 'a', false, Command::None},
    {"a letter with Alt does nothing", 'a', true, Command::None},
};

INSTANTIATE_TEST_SUITE_P(Keyboard, KeyBindingCase, testing::ValuesIn(KEY_CASES), ReadableName());

// The expected codes are written as numbers, so a change to a KEY_ constant fails here even if the
// table follows it. SDL builds the code of a key that has no character from its scancode with bit
// 30 set: left is 0x40000000 + 0x50.
TEST(KeyBindings, GiveThePhasesAndThePlayerTheGamesKeyCodes) {
  EXPECT_EQ(key_of(Command::Confirm), 13);
  EXPECT_EQ(key_of(Command::Jump), 0x20);
  EXPECT_EQ(key_of(Command::RunLeft), 0x40000050);
  EXPECT_EQ(key_of(Command::RunRight), 0x4000004F);
  EXPECT_EQ(key_of(Command::None), 0);
  EXPECT_EQ(TitlePhase{}.start_key, KEY_RETURN);
  EXPECT_EQ(IntroPhase{}.skip_key, KEY_RETURN);
  const PlayerSettings player;
  EXPECT_EQ(player.key_left, KEY_LEFT);
  EXPECT_EQ(player.key_right, KEY_RIGHT);
  EXPECT_EQ(player.key_jump, KEY_SPACE);
}

TEST(KeyBindings, OnlyTheWindowsOwnCommandsStayAwayFromTheGame) {
  for (const KeyBinding& binding : KEY_BINDINGS) {
    SCOPED_TRACE(command_name(binding.command));
    const bool windows_own =
        binding.command == Command::ToggleFullscreen || binding.command == Command::Quit;
    EXPECT_EQ(reaches_game(binding.command), !windows_own);
  }
  // None has no row for the loop to visit, so it is checked by itself; it is kept from the game
  // although it is not one of the window's commands.
  EXPECT_FALSE(reaches_game(Command::None));
}

TEST(KeyBindings, NameEachKeyOnceForThePageUnderADistinctCommandName) {
  std::set<std::pair<std::string, bool>> page_keys;
  std::set<std::string> names;
  for (const KeyBinding& binding : KEY_BINDINGS) {
    // Alt is part of what must be unique: Enter alone and Enter with Alt are two entries, but a
    // second Enter without Alt makes insert return false.
    EXPECT_TRUE(page_keys.insert({binding.page_key, binding.with_alt}).second)
        << binding.page_key << (binding.with_alt ? " with Alt" : "") << " is listed twice";
    // Two bindings may share a command, as F11 and Alt with Enter do, and the set folds them into
    // one name. If two different commands had the same name, the count below would be 5.
    names.insert(command_name(binding.command));
  }
  // Confirm, jump, the two runs, fullscreen and quit.
  EXPECT_EQ(names.size(), 6u);
  EXPECT_EQ(names.count("none"), 0u);
}

struct PadCase {
  const char* name;
  PadInput input;
  PadMode mode;
  // 0 when the input does nothing in that mode, the same value that key_of gives for
  // Command::None.
  KeyCode key;
};

void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }

class PadBindingCase : public testing::TestWithParam<PadCase> {};

TEST_P(PadBindingCase, PressesTheKeyOfItsCommand) {
  const PadCase& c = GetParam();
  EXPECT_EQ(key_for(c.input, c.mode), c.key);
}

// The mode matters for the buttons: South gives Enter on a menu but Space in play, and Start gives
// Enter on a menu but no key in play. The directions give the arrow keys.
constexpr PadCase PAD_CASES[] = {
    {"the south button confirms on a menu", PadInput::South, PadMode::Menu, KEY_RETURN},
    {"the south button jumps in play", PadInput::South, PadMode::Play, KEY_SPACE},
    {"Start confirms on a menu", PadInput::Start, PadMode::Menu, KEY_RETURN},
    {"Start does nothing in play", PadInput::Start, PadMode::Play, 0},
    {"the d pad runs left on a menu", PadInput::DpadLeft, PadMode::Menu, KEY_LEFT},
    {"the d pad runs right in play", PadInput::DpadRight, PadMode::Play, KEY_RIGHT},
    {"the stick runs left in play", PadInput::StickLeft, PadMode::Play, KEY_LEFT},
    {"the stick runs right on a menu", PadInput::StickRight, PadMode::Menu, KEY_RIGHT},
};

INSTANTIATE_TEST_SUITE_P(Pads, PadBindingCase, testing::ValuesIn(PAD_CASES), ReadableName());

}  // namespace
