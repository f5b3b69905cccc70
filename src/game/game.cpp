#include "game/game.h"

Game::Game() : phase(std::make_unique<Phase>(Phase{TitlePhase{}})) {}

void Game::enter(KeyMap& keys, Canvas& canvas) { enter_phase(*phase, keys, fade, canvas); }

void Game::update(float dt, KeyMap& keys, Canvas& canvas) {
  PhaseSwitch next = update_phase(*phase, dt, keys, fade);
  if (next) {
    // The old phase releases its textures before the new one loads its own.
    phase.reset();
    phase = std::move(next);
    ++switches;
    enter_phase(*phase, keys, fade, canvas);
  }
  advance_fade(fade, dt);
}

PadMode Game::pad_mode() const { return phase_pad_mode(*phase); }

void Game::render(Canvas& canvas, GlyphCache* glyphs) const {
  canvas.clear(CLEAR_COLOUR);
  render_phase(*phase, canvas, glyphs);
  // Drawn on every frame, also when transparent.
  canvas.fill_rect(Transform::identity(), 0.0, 0.0, canvas.view_width(), canvas.view_height(),
                   fade.colour);
}
