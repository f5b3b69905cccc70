/*
 * Forwards each phase operation through std::visit to the object held in the variant, so a type
 * added to Phase has to provide enter, update, render and PAD_MODE to compile.
 */
#include "game/phase.h"

void enter_phase(Phase& phase, KeyMap& keys, ScreenFade& fade, Canvas& canvas) {
  std::visit([&](auto& p) { p.enter(keys, fade, canvas); }, phase.value);
}

PhaseSwitch update_phase(Phase& phase, float dt, const KeyMap& keys, ScreenFade& fade) {
  return std::visit([&](auto& p) { return p.update(dt, keys, fade); }, phase.value);
}

void render_phase(const Phase& phase, Canvas& canvas, GlyphCache* glyphs) {
  std::visit([&](const auto& p) { p.render(canvas, glyphs); }, phase.value);
}

PadMode phase_pad_mode(const Phase& phase) {
  return std::visit([](const auto& p) { return p.PAD_MODE; }, phase.value);
}
