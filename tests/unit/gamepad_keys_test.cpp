// Game controllers as keys: the left stick's dead zone and hysteresis, what
// each input stands for, and how controllers and the keyboard merge into the
// key events the keyboard alone would make. Then the whole game fed through
// that merge: a button held across a phase switch does what the same key held
// on the keyboard does.
#include "core/gamepad_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/game.h"
#include "recording_canvas.h"
#include "../support/readable_name.h"
#include "../support/sound_recorder.h"

namespace {

// ---------------------------------------------------------------------------
// The stick

const char* side_name(StickSide side) {
  switch (side) {
    case StickSide::Centre: return "centre";
    case StickSide::Left: return "left";
    case StickSide::Right: return "right";
  }
  return "?";
}

struct StickCase {
  StickSide before;
  float x;  // fraction of full travel, -1 left to 1 right
  StickSide after;
};

void PrintTo(const StickCase& c, std::ostream* os) {
  *os << "from " << side_name(c.before) << " to " << c.x << " is " << side_name(c.after);
}

class StickSideOf : public testing::TestWithParam<StickCase> {};

TEST_P(StickSideOf, FollowsTheDeadZoneWithHysteresis) {
  EXPECT_EQ(stick_side(GetParam().before, GetParam().x), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Stick, StickSideOf,
    testing::Values(StickCase{StickSide::Centre, 0.0f, StickSide::Centre},    // at rest
                    StickCase{StickSide::Centre, 0.4f, StickSide::Centre},    // inside the dead zone
                    StickCase{StickSide::Centre, -0.49f, StickSide::Centre},
                    StickCase{StickSide::Centre, 0.5f, StickSide::Right},     // half its travel
                    StickCase{StickSide::Centre, 0.6f, StickSide::Right},
                    StickCase{StickSide::Centre, -0.6f, StickSide::Left},
                    StickCase{StickSide::Right, 0.45f, StickSide::Right},     // drifting back: kept
                    StickCase{StickSide::Right, 0.41f, StickSide::Right},
                    StickCase{StickSide::Right, 0.4f, StickSide::Centre},     // back past 0.4
                    StickCase{StickSide::Left, -0.45f, StickSide::Left},
                    StickCase{StickSide::Left, -0.3f, StickSide::Centre},
                    StickCase{StickSide::Right, -0.7f, StickSide::Left},      // flicked across
                    StickCase{StickSide::Left, 0.45f, StickSide::Centre},
                    StickCase{StickSide::Right, -1.0f, StickSide::Left}),
    ReadableName());

TEST(AxisFraction, SpansFullTravelBothWays) {
  EXPECT_FLOAT_EQ(axis_fraction(0), 0.0f);
  EXPECT_FLOAT_EQ(axis_fraction(32767), 1.0f);
  EXPECT_FLOAT_EQ(axis_fraction(-32767), -1.0f);
  EXPECT_FLOAT_EQ(axis_fraction(-32768), -1.0f);
  EXPECT_NEAR(axis_fraction(19661), 0.6f, 1e-4f);
}

// ---------------------------------------------------------------------------
// Merging controllers and the keyboard

// One thing that happens: a controller input, a stick position, an unplug,
// a keyboard key, or a phase that changes what the buttons stand for.
struct Step {
  enum Kind { Input, Stick, Unplug, Keyboard, Mode } kind;
  PadId pad = 0;
  PadInput input = PadInput::South;
  bool down = false;
  float x = 0.0f;
  KeyCode key = 0;
  PadMode mode = PadMode::Menu;
};

Step press(PadId pad, PadInput input) { return {Step::Input, pad, input, true}; }
Step lift(PadId pad, PadInput input) { return {Step::Input, pad, input, false}; }
Step stick(PadId pad, float x) { return {Step::Stick, pad, PadInput::South, false, x}; }
Step unplug(PadId pad) { return {Step::Unplug, pad}; }
Step key(KeyCode code, bool down) { return {Step::Keyboard, 0, PadInput::South, down, 0.0f, code}; }
Step mode(PadMode m) { return {Step::Mode, 0, PadInput::South, false, 0.0f, 0, m}; }

std::string key_name(KeyCode key) {
  switch (key) {
    case KEY_LEFT: return "Left";
    case KEY_RIGHT: return "Right";
    case KEY_SPACE: return "Space";
    case KEY_RETURN: return "Enter";
    default: return std::to_string(key);
  }
}

// The key events as "Right down, Right up".
std::string describe(const std::vector<KeyEvent>& events) {
  std::string text;
  for (const KeyEvent& e : events) {
    if (!text.empty()) text += ", ";
    text += key_name(e.key) + (e.down ? " down" : " up");
  }
  return text;
}

struct MergeCase {
  const char* name;
  std::vector<Step> steps;
  const char* events;  // what the game receives
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergedKeys : public testing::TestWithParam<MergeCase> {};

TEST_P(MergedKeys, AreWhatTheKeyboardAloneWouldSend) {
  GamepadKeys pads;
  std::vector<KeyEvent> out;
  for (const Step& s : GetParam().steps) {
    switch (s.kind) {
      case Step::Input: pads.input(s.pad, s.input, s.down, out); break;
      case Step::Stick: pads.stick(s.pad, s.x, out); break;
      case Step::Unplug: pads.unplug(s.pad, out); break;
      case Step::Keyboard: pads.keyboard({s.key, s.down}, out); break;
      case Step::Mode: pads.set_mode(s.mode); break;
    }
  }
  EXPECT_EQ(describe(out), GetParam().events);
}

constexpr PadId A = 3, B = 7;
const PadMode MENU = PadMode::Menu, PLAY = PadMode::Play;
using enum PadInput;

INSTANTIATE_TEST_SUITE_P(
    Controllers, MergedKeys,
    testing::Values(
        MergeCase{"the d-pad runs left and right",
                  {mode(PLAY), press(A, DpadRight), lift(A, DpadRight), press(A, DpadLeft)},
                  "Right down, Right up, Left down"},
        MergeCase{"the south button is Space in play",
                  {mode(PLAY), press(A, South), lift(A, South)}, "Space down, Space up"},
        MergeCase{"the south button and Start are Enter on the title and in the intro",
                  {mode(MENU), press(A, South), lift(A, South), press(A, Start), lift(A, Start)},
                  "Enter down, Enter up, Enter down, Enter up"},
        MergeCase{"Start does nothing in play", {mode(PLAY), press(A, Start), lift(A, Start)}, ""},
        MergeCase{"a button keeps the key it went down as when the phase changes",
                  {mode(MENU), press(A, South), mode(PLAY), lift(A, South), press(A, South)},
                  "Enter down, Enter up, Space down"},
        MergeCase{"a second down of the same button changes nothing",
                  {mode(PLAY), press(A, DpadRight), press(A, DpadRight), lift(A, DpadRight),
                   lift(A, DpadRight)},
                  "Right down, Right up"},
        MergeCase{"the stick past half its travel runs, back inside it stops",
                  {stick(A, 0.3f), stick(A, 0.6f), stick(A, 0.45f), stick(A, 0.2f),
                   stick(A, -0.8f), stick(A, 0.0f)},
                  "Right down, Right up, Left down, Left up"},
        MergeCase{"the stick flicked across lets go of one side first",
                  {stick(A, 0.9f), stick(A, -0.9f)}, "Right down, Right up, Left down"},
        MergeCase{"the d-pad and the stick of one controller hold Right together",
                  {press(A, DpadRight), stick(A, 0.7f), lift(A, DpadRight), stick(A, 0.0f)},
                  "Right down, Right up"},
        MergeCase{"two controllers hold a key until the last lets go",
                  {press(A, DpadRight), press(B, DpadRight), lift(A, DpadRight),
                   lift(B, DpadRight)},
                  "Right down, Right up"},
        MergeCase{"unplugging lets go of everything the controller held",
                  {mode(PLAY), press(A, DpadRight), press(A, South), stick(A, -0.8f), unplug(A)},
                  "Right down, Space down, Left down, Left up, Space up, Right up"},
        MergeCase{"unplugging one controller leaves the other's keys down",
                  {press(A, DpadRight), press(B, DpadRight), unplug(A), lift(B, DpadRight)},
                  "Right down, Right up"},
        MergeCase{"a stick held while unplugged starts at rest when plugged in again",
                  {stick(A, 0.8f), unplug(A), stick(A, 0.45f), stick(A, 0.6f)},
                  "Right down, Right up, Right down"},
        MergeCase{"unplugging a controller that held nothing sends nothing", {unplug(B)}, ""}),
    ReadableName());

INSTANTIATE_TEST_SUITE_P(
    WithTheKeyboard, MergedKeys,
    testing::Values(
        MergeCase{"the keyboard alone goes through as it is, auto-repeats included",
                  {key(KEY_RIGHT, true), key(KEY_RIGHT, true), key(KEY_RIGHT, false),
                   key(KEY_SPACE, false), key('a', true)},
                  "Right down, Right down, Right up, Space up, 97 down"},
        MergeCase{"a key held on both is let go by the last of them",
                  {key(KEY_RIGHT, true), press(A, DpadRight), key(KEY_RIGHT, false),
                   lift(A, DpadRight)},
                  "Right down, Right up"},
        MergeCase{"the keyboard pressing a key a controller holds sends no second press",
                  {press(A, DpadLeft), key(KEY_LEFT, true), lift(A, DpadLeft), key(KEY_LEFT, true),
                   key(KEY_LEFT, false)},
                  "Left down, Left down, Left up"},
        MergeCase{"unplugging leaves a key the keyboard holds down",
                  {mode(PLAY), key(KEY_SPACE, true), press(A, South), unplug(A),
                   key(KEY_SPACE, false)},
                  "Space down, Space up"}),
    ReadableName());

// ---------------------------------------------------------------------------
// Across phase switches, in the whole game

constexpr float DT = 1.0f / 120.0f;
constexpr int LEVEL_UPDATES = 240;  // two seconds into the first level

// The game from its title to two seconds into level 1, with one control held
// down from the first update on and never let go (so no intro line is
// skipped), input reaching the key map through GamepadKeys as the window
// passes it. The key map already knows Space, as it does from the second
// round on, when the levels phase has registered it once.
struct HeldRun {
  KeyMap keys;
  RecordingCanvas canvas;
  Game game;
  GamepadKeys pads;
  std::vector<PolarPoint> positions;  // the player after each update in the level

  void feed(const std::vector<KeyEvent>& events) {
    for (const KeyEvent& e : events) handle_key(keys, e.key, e.down);
  }

  template <typename Press>
  explicit HeldRun(Press press) {
    register_key(keys, KEY_SPACE, KeyState::Up);
    game.enter(keys, canvas);
    std::vector<KeyEvent> out;
    press(pads, out);
    feed(out);
    for (int n = 0; n < 120 * 60 && positions.size() < LEVEL_UPDATES; ++n) {
      game.update(DT, keys, canvas);
      age_keys(keys);
      pads.set_mode(game.pad_mode());
      if (const auto* levels = std::get_if<LevelsPhase>(&game.phase->value))
        positions.push_back(levels->player.position);
    }
  }
};

TEST(HeldAcrossPhaseSwitches, TheSouthButtonAndStartStartNoJumpAsEnterHeldOnTheKeyboardStartsNone) {
  const HeldRun enter([](GamepadKeys& p, auto& out) { p.keyboard({KEY_RETURN, true}, out); });
  const HeldRun south([](GamepadKeys& p, auto& out) { p.input(0, PadInput::South, true, out); });
  const HeldRun start([](GamepadKeys& p, auto& out) { p.input(0, PadInput::Start, true, out); });

  ASSERT_EQ(enter.positions.size(), static_cast<std::size_t>(LEVEL_UPDATES));
  // Held through the title's fade, the intro and into the level: the player
  // stands where it entered, and it did not jump (the jump would also have
  // played its sound, and no sound system runs here).
  for (const PolarPoint& at : enter.positions) EXPECT_LE(at.r, enter.positions.front().r);
  EXPECT_EQ(key_state(enter.keys, KEY_SPACE), KeyState::Up);
  for (const HeldRun* run : {&south, &start}) {
    ASSERT_EQ(run->positions.size(), enter.positions.size());
    for (std::size_t i = 0; i < enter.positions.size(); ++i) {
      EXPECT_EQ(run->positions[i].r, enter.positions[i].r) << "update " << i;
      EXPECT_EQ(run->positions[i].p, enter.positions[i].p) << "update " << i;
    }
    EXPECT_EQ(key_state(run->keys, KEY_SPACE), KeyState::Up);
    EXPECT_EQ(key_state(run->keys, KEY_RETURN), KeyState::Held);
  }
}

TEST(HeldAcrossPhaseSwitches, TheSouthButtonPressedAgainInTheLevelJumps) {
  SoundRecorder sounds;
  HeldRun south([](GamepadKeys& p, auto& out) { p.input(0, PadInput::South, true, out); });
  std::vector<KeyEvent> out;
  south.pads.input(0, PadInput::South, false, out);
  south.pads.input(0, PadInput::South, true, out);
  EXPECT_EQ(describe(out), "Enter up, Space down");
  south.feed(out);
  const float before = std::get<LevelsPhase>(south.game.phase->value).player.position.r;
  for (int n = 0; n < 10; ++n) {
    south.game.update(DT, south.keys, south.canvas);
    age_keys(south.keys);
  }
  EXPECT_GT(std::get<LevelsPhase>(south.game.phase->value).player.position.r, before + 1.0f);
  EXPECT_EQ(sounds.take(), std::vector<Sound>{Sound::Jump});
}

}  // namespace
