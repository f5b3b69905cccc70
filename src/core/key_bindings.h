// What every key and controller input does: the one table of bindings. The
// phases take their keys from it (the title's start key, the player's run and
// jump keys), the window looks up each keyboard event in it (fullscreen, quit,
// or a key for the game), the controllers press the key of their command
// (gamepad_keys.h), and the browser build writes it into its page
// (tools/web/page_keys.cpp), which reads the keys from there.
#pragma once

#include <cstdint>

#include "core/keys.h"

// What a key or a controller input is for.
enum class Command : std::uint8_t {
  None,
  Confirm,           // start on the title, go on to the next intro line
  Jump,
  RunLeft,
  RunRight,
  ToggleFullscreen,  // the window's, never seen by the game
  Quit,              // the window's, never seen by the game
};

// Whether the game itself reads the command, through the key-state map; the
// others are answered by the window (and in a page by the page).
constexpr bool reaches_game(Command command) {
  return command != Command::None && command != Command::ToggleFullscreen &&
         command != Command::Quit;
}

struct KeyBinding {
  KeyCode key;            // SDL's key code
  bool with_alt;          // only with either Alt key held
  Command command;
  const char* page_key;   // the same key in a web page (its KeyboardEvent.key)
  bool browser_keeps;     // in a web page the browser answers it itself
};

// With Alt held, a key's Alt row wins over its plain one; a key without an
// Alt row does the same with Alt held or not.
inline constexpr KeyBinding KEY_BINDINGS[] = {
    {KEY_RETURN, false, Command::Confirm, "Enter", false},
    {KEY_SPACE, false, Command::Jump, " ", false},
    {KEY_LEFT, false, Command::RunLeft, "ArrowLeft", false},
    {KEY_RIGHT, false, Command::RunRight, "ArrowRight", false},
    // F11 is also a browser's own fullscreen key, which a page leaves to it.
    {KEY_F11, false, Command::ToggleFullscreen, "F11", true},
    {KEY_RETURN, true, Command::ToggleFullscreen, "Enter", false},
    {KEY_ESCAPE, false, Command::Quit, "Escape", false},
};

// The key a command is given by, without Alt; 0 for none.
constexpr KeyCode key_of(Command command) {
  for (const KeyBinding& binding : KEY_BINDINGS) {
    if (binding.command == command && !binding.with_alt) return binding.key;
  }
  return 0;
}

// What `key` does, with Alt held (`alt`) or not; None for a key of no binding.
Command command_of(KeyCode key, bool alt);

// The command's name as the page reads it ("confirm", "toggle-fullscreen").
const char* command_name(Command command);

// The controller inputs the game reads. The left stick's two directions are
// inputs of their own (gamepad_keys.h says when the stick counts as pushed).
enum class PadInput : std::uint8_t { DpadLeft, DpadRight, StickLeft, StickRight, South, Start };

// What the south face button and Start stand for while they go down: Menu on
// the title and in the intro, which wait for Enter, Play everywhere else.
enum class PadMode : std::uint8_t { Menu, Play };

struct PadBinding {
  PadInput input;
  Command menu;  // in PadMode::Menu
  Command play;  // in PadMode::Play
};

inline constexpr PadBinding PAD_BINDINGS[] = {
    {PadInput::DpadLeft, Command::RunLeft, Command::RunLeft},
    {PadInput::DpadRight, Command::RunRight, Command::RunRight},
    {PadInput::StickLeft, Command::RunLeft, Command::RunLeft},
    {PadInput::StickRight, Command::RunRight, Command::RunRight},
    {PadInput::South, Command::Confirm, Command::Jump},
    {PadInput::Start, Command::Confirm, Command::None},
};

// What `input` does when it goes down in `mode`.
Command pad_command(PadInput input, PadMode mode);
