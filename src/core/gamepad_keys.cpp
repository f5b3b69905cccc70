/*
 * Merges keyboard keys and controller inputs into one list of key events. Each holder of a key is
 * recorded separately, and an event is emitted when the first one arrives or the last one leaves;
 * keyboard repeats are passed on as well. Stick motion is first reduced to a side, whose changes
 * go through input() as if they were buttons.
 */
#include "core/gamepad_keys.h"

#include <algorithm>

KeyCode key_for(PadInput input, PadMode mode) { return key_of(pad_command(input, mode)); }

StickSide stick_side(StickSide before, float x) {
  // Between the two thresholds the earlier side stands: at x = 0.45 a stick that was Right stays
  // Right, while a centred one stays Centre.
  if (x >= STICK_PUSH) return StickSide::Right;
  if (x <= -STICK_PUSH) return StickSide::Left;
  if (before == StickSide::Right && x > STICK_LET_GO) return StickSide::Right;
  if (before == StickSide::Left && x < -STICK_LET_GO) return StickSide::Left;
  return StickSide::Centre;
}

float axis_fraction(std::int16_t value) {
  constexpr float FULL_TRAVEL = 32767.0f;
  // -32768 / 32767 falls just below -1, so the low end is clamped.
  return std::max(static_cast<float>(value) / FULL_TRAVEL, -1.0f);
}

bool GamepadKeys::held(KeyCode key) const {
  return std::find(keyboard_.begin(), keyboard_.end(), key) != keyboard_.end() ||
         std::any_of(holds_.begin(), holds_.end(), [key](const Hold& h) { return h.key == key; });
}

void GamepadKeys::keyboard(const KeyEvent& event, std::vector<KeyEvent>& out) {
  const auto it = std::find(keyboard_.begin(), keyboard_.end(), event.key);
  if (event.down) {
    // An auto-repeat goes through, as the keyboard alone would send it; a first
    // press only if no controller holds the key already.
    if (it == keyboard_.end()) {
      // Asked before the key is added, since held() would find it afterwards in any case.
      const bool was_held = held(event.key);
      keyboard_.push_back(event.key);
      if (was_held) return;
    }
    out.push_back(event);
    return;
  }
  if (it != keyboard_.end()) keyboard_.erase(it);
  if (!held(event.key)) out.push_back(event);
}

void GamepadKeys::input(PadId pad, PadInput input, bool down, std::vector<KeyEvent>& out) {
  const auto it = std::find_if(holds_.begin(), holds_.end(),
                               [&](const Hold& h) { return h.pad == pad && h.input == input; });
  if (!down) {
    if (it != holds_.end()) let_go(static_cast<std::size_t>(it - holds_.begin()), out);
    return;
  }
  if (it != holds_.end()) return;  // already down
  const KeyCode key = key_for(input, mode_);
  if (key == 0) return;
  const bool was_held = held(key);
  // The key is stored with the hold, so a mode change before the release cannot make let_go()
  // raise a different one.
  holds_.push_back({pad, input, key});
  if (!was_held) out.push_back({key, true});
}

void GamepadKeys::stick(PadId pad, float x, std::vector<KeyEvent>& out) {
  auto it = std::find_if(sticks_.begin(), sticks_.end(), [pad](const Stick& s) { return s.pad == pad; });
  if (it == sticks_.end()) it = sticks_.insert(sticks_.end(), {pad, StickSide::Centre});
  const StickSide before = it->side;
  const StickSide after = stick_side(before, x);
  if (after == before) return;
  it->side = after;
  // The old side is let go first, so a swing from Left to Right releases the left key before
  // pressing the right.
  if (before != StickSide::Centre)
    input(pad, before == StickSide::Left ? PadInput::StickLeft : PadInput::StickRight, false, out);
  if (after != StickSide::Centre)
    input(pad, after == StickSide::Left ? PadInput::StickLeft : PadInput::StickRight, true, out);
}

void GamepadKeys::unplug(PadId pad, std::vector<KeyEvent>& out) {
  // Runs backwards because let_go() erases entry i, which shifts only the entries after it.
  for (std::size_t i = holds_.size(); i-- > 0;) {
    if (holds_[i].pad == pad) let_go(i, out);
  }
  std::erase_if(sticks_, [pad](const Stick& s) { return s.pad == pad; });
}

void GamepadKeys::let_go(std::size_t hold, std::vector<KeyEvent>& out) {
  const KeyCode key = holds_[hold].key;
  holds_.erase(holds_.begin() + static_cast<std::ptrdiff_t>(hold));
  if (!held(key)) out.push_back({key, false});
}
