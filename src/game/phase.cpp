#include "game/phase.h"

void enter_phase(Phase& phase, KeyMap& keys, ScreenFade& fade, ResourceFactory& resources) {
  std::visit([&](auto& p) { p.enter(keys, fade, resources); }, phase.value);
}

void prepare_phase(Phase& phase, ResourceFactory& resources) {
  std::visit(
      [&](auto& p) {
        if constexpr (requires { p.prepare(resources); }) p.prepare(resources);
      },
      phase.value);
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
