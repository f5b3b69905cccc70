// Game controllers as keys. Each controller input stands for the key of its
// command in the bindings table (key_bindings.h: the d-pad and the left stick
// run, the south face button jumps, or confirms where a phase waits for
// Enter, as Start does there), and every controller and the keyboard are
// merged into the one stream of key events the keyboard alone would make: a
// key goes down when its first holder presses it and up when its last holder
// lets go. So the key-state map and the phases never know a controller exists.
// Pure logic, no SDL: platform/gamepads feeds it controller inputs, the window
// its keyboard events; the window hands the merged events to the game.
#pragma once

#include <cstdint>
#include <vector>

#include "core/key_bindings.h"
#include "core/keys.h"

// A controller's SDL joystick instance id; the keyboard counts as one more holder.
using PadId = std::int32_t;

// The key an input stands for when it goes down in `mode`; 0 for none (Start in play).
KeyCode key_for(PadInput input, PadMode mode);

// The left stick's horizontal travel as fractions of full travel. It counts as
// pushed past half its travel and as back only below 0.4, so a stick resting
// near the line never flickers between the two.
inline constexpr float STICK_PUSH = 0.5f;
inline constexpr float STICK_LET_GO = 0.4f;

enum class StickSide : std::uint8_t { Centre, Left, Right };

// The side the stick is on at horizontal position `x` (-1 full left, 1 full
// right), given the side it was on before.
StickSide stick_side(StickSide before, float x);

// An SDL axis value (-32768 to 32767) as a fraction of full travel, -1 to 1.
float axis_fraction(std::int16_t value);

class GamepadKeys {
 public:
  // The mode for inputs that go down from now on. A button already down keeps
  // the key it went down as until it comes up, as a held key would.
  void set_mode(PadMode mode) { mode_ = mode; }
  PadMode mode() const { return mode_; }

  // Each call appends the key events that result, if any, to `out`.
  void keyboard(const KeyEvent& event, std::vector<KeyEvent>& out);
  void input(PadId pad, PadInput input, bool down, std::vector<KeyEvent>& out);
  // The left stick's horizontal axis moved to `x` (-1 to 1).
  void stick(PadId pad, float x, std::vector<KeyEvent>& out);
  // The controller is gone: whatever it held is let go.
  void unplug(PadId pad, std::vector<KeyEvent>& out);

 private:
  struct Hold {
    PadId pad;
    PadInput input;
    KeyCode key;  // what it went down as
  };
  struct Stick {
    PadId pad;
    StickSide side;
  };

  bool held(KeyCode key) const;
  void let_go(std::size_t hold, std::vector<KeyEvent>& out);

  PadMode mode_ = PadMode::Menu;  // the game starts on the title
  std::vector<Hold> holds_;       // controller inputs down now, in the order they went down
  std::vector<KeyCode> keyboard_; // keyboard keys down now
  std::vector<Stick> sticks_;     // each controller's stick side, once it has moved
};
