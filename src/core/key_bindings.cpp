/*
 * Looks up keys and controller inputs by scanning the binding tables, and names commands; whatever
 * has no row comes out as None.
 */
#include "core/key_bindings.h"

Command command_of(KeyCode key, bool alt) {
  Command plain = Command::None;
  for (const KeyBinding& binding : KEY_BINDINGS) {
    if (binding.key != key) continue;
    if (binding.with_alt && alt) return binding.command;
    // Kept rather than returned, because an Alt row may follow: Return's Confirm row comes before
    // its Alt row, and Alt+Return must still reach ToggleFullscreen.
    if (!binding.with_alt) plain = binding.command;
  }
  return plain;
}

const char* command_name(Command command) {
  switch (command) {
    case Command::None:
      return "none";
    case Command::Confirm:
      return "confirm";
    case Command::Jump:
      return "jump";
    case Command::RunLeft:
      return "run-left";
    case Command::RunRight:
      return "run-right";
    case Command::ToggleFullscreen:
      return "toggle-fullscreen";
    case Command::Quit:
      return "quit";
  }
  return "none";
}

Command pad_command(PadInput input, PadMode mode) {
  for (const PadBinding& binding : PAD_BINDINGS) {
    if (binding.input == input) return mode == PadMode::Menu ? binding.menu : binding.play;
  }
  return Command::None;
}
