// The key-state map: which registered keys are up, pressed, held or released,
// as the phases' updates see them. Fed by keyboard events, aged after every
// update. Key codes have SDL's key code values; what each key does is in
// key_bindings.h.
#pragma once

#include <cstdint>
#include <unordered_map>

using KeyCode = std::int32_t;

inline constexpr KeyCode KEY_RETURN = 13;
inline constexpr KeyCode KEY_SPACE = 0x20;
inline constexpr KeyCode KEY_LEFT = 0x40000050;
inline constexpr KeyCode KEY_RIGHT = 0x4000004F;
inline constexpr KeyCode KEY_ESCAPE = 27;
inline constexpr KeyCode KEY_F11 = 0x40000044;

enum class KeyState : std::uint8_t {
  Up = 0,
  Pressed = 1,   // went down since the last update
  Released = 2,  // went up since the last update
  Held = 3,      // down, and already seen by at least one update
};

// One key event as the window reports it: a key went down (auto-repeats
// included) or up. Game controllers reach the game as these same events.
struct KeyEvent {
  KeyCode key = 0;
  bool down = false;
  bool operator==(const KeyEvent&) const = default;
};

// Only keys that a phase registered are tracked; entries are never removed.
using KeyMap = std::unordered_map<KeyCode, KeyState>;

// Inserts the key with `state` unless it is already present (then it keeps its state).
void register_key(KeyMap& keys, KeyCode key, KeyState state);

// A key absent from the map counts as Up.
KeyState key_state(const KeyMap& keys, KeyCode key);

// A key went down (`down` true) or up. Unregistered keys are ignored;
// auto-repeated downs of a held key change nothing.
void handle_key(KeyMap& keys, KeyCode key, bool down);

// After every update: Pressed becomes Held, Released becomes Up.
void age_keys(KeyMap& keys);
