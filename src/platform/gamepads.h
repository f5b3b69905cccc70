// The connected game controllers, through SDL's game controller API and its
// mapping database (SDL_GAMECONTROLLERCONFIG adds mappings as SDL documents).
// Every controller is opened when SDL reports it, at start-up for those
// already plugged in and at any time later, and closed when it is unplugged.
// Their buttons and left stick go to GamepadKeys, which turns them into key
// events. Owned by the Window, which passes it every controller event.
#pragma once

#include <SDL.h>

#include <vector>

#include "core/gamepad_keys.h"

class Gamepads {
 public:
  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Handles `event` if it is a controller event, appending the key events it
  // makes to `out`; returns whether it was one.
  bool handle(const SDL_Event& event, GamepadKeys& keys, std::vector<KeyEvent>& out);

  std::size_t count() const { return open_.size(); }
  // Closes every controller; before SDL's game controller subsystem stops.
  void close_all();

 private:
  std::vector<SDL_GameController*> open_;
};
