/*
 * Steps registered keys through their states: key events move a key between up and down, and
 * age_keys() turns the fresh states into settled ones, so Pressed and Released last at most until
 * the next aging.
 */
#include "core/keys.h"

namespace {

// The state after a key event, by the state before it.
KeyState after_down(KeyState before) {
  switch (before) {
    case KeyState::Up:
      return KeyState::Pressed;
    case KeyState::Pressed:
    case KeyState::Released:
    case KeyState::Held:
      return KeyState::Held;
  }
  return before;
}

KeyState after_up(KeyState before) {
  return before == KeyState::Held ? KeyState::Released : KeyState::Up;
}

}  // namespace

void register_key(KeyMap& keys, KeyCode key, KeyState state) { keys.try_emplace(key, state); }

KeyState key_state(const KeyMap& keys, KeyCode key) {
  const auto it = keys.find(key);
  return it == keys.end() ? KeyState::Up : it->second;
}

void handle_key(KeyMap& keys, KeyCode key, bool down) {
  const auto it = keys.find(key);
  if (it == keys.end()) return;
  it->second = down ? after_down(it->second) : after_up(it->second);
}

void age_keys(KeyMap& keys) {
  for (auto& [key, state] : keys) {
    // A key made Held here fails the next test, so one call moves it a single step.
    if (state == KeyState::Pressed) state = KeyState::Held;
    if (state == KeyState::Released) state = KeyState::Up;
  }
}
