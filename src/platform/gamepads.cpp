#include "platform/gamepads.h"

#include <algorithm>

namespace {

// The buttons the game reads and what they are.
bool pad_input(std::uint8_t button, PadInput& input) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      input = PadInput::DpadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      input = PadInput::DpadRight;
      return true;
    case SDL_CONTROLLER_BUTTON_A:  // the south face button, whatever it is labelled
      input = PadInput::South;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      input = PadInput::Start;
      return true;
    default:
      return false;
  }
}

PadId id_of(SDL_GameController* pad) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

constexpr SDL_GameControllerButton READ_BUTTONS[] = {
    SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_START};

// What a controller holds as it is opened counts as pressed then. SDL reports
// no event for it: it takes an axis's first position as its rest, and a
// browser makes a pad known only once it is used, so the very push or press
// that made it known would otherwise be lost.
void take_state_at_open(SDL_GameController* pad, GamepadKeys& keys, std::vector<KeyEvent>& out) {
  const PadId id = id_of(pad);
  for (SDL_GameControllerButton button : READ_BUTTONS) {
    PadInput input{};
    if (SDL_GameControllerGetButton(pad, button) != 0 && pad_input(button, input))
      keys.input(id, input, true, out);
  }
  keys.stick(id, axis_fraction(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)), out);
}

}  // namespace

Gamepads::~Gamepads() { close_all(); }

void Gamepads::close_all() {
  for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
  open_.clear();
}

bool Gamepads::handle(const SDL_Event& event, GamepadKeys& keys, std::vector<KeyEvent>& out) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index here. A controller that cannot be opened is left out.
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        // Opening one that is open already gives the same controller with SDL's
        // count of opens raised; that open is given back at once.
        if (std::find(open_.begin(), open_.end(), pad) != open_.end()) {
          SDL_GameControllerClose(pad);
        } else {
          open_.push_back(pad);
          take_state_at_open(pad, keys, out);
        }
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      const PadId id = event.cdevice.which;  // an instance id here
      keys.unplug(id, out);
      const auto it = std::find_if(open_.begin(), open_.end(),
                                   [id](SDL_GameController* p) { return id_of(p) == id; });
      if (it != open_.end()) {
        SDL_GameControllerClose(*it);
        open_.erase(it);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadInput input{};
      if (pad_input(event.cbutton.button, input))
        keys.input(event.cbutton.which, input, event.type == SDL_CONTROLLERBUTTONDOWN, out);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        keys.stick(event.caxis.which, axis_fraction(event.caxis.value), out);
      return true;
    default:
      return false;
  }
}
