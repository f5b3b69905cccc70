// The phase protocol. Each phase is a plain object with four operations:
//   construction (`new`)                 builds it; only the levels phase loads anything here
//   enter(keys, fade, canvas)            loads its textures through `canvas`, registers keys
//   update(dt, keys, fade) -> switch     nullptr to stay, or the next phase
//   render(canvas, glyphs)               draws; glyphs is null when there is no font
// and says in PAD_MODE what a controller's south button and Start stand for
// while it is current (core/gamepad_keys.h).
// The phase that leaves builds its successor and hands it back from update:
// title -> intro -> levels -> end -> title.
// Phase holds whichever phase is current; the functions below run its
// operations whatever it is. Only Game (game.h) calls them.
#pragma once

#include <memory>
#include <variant>

#include "core/gamepad_keys.h"
#include "core/keys.h"
#include "drawing/canvas.h"
#include "game/end_phase.h"
#include "game/fade.h"
#include "game/intro_phase.h"
#include "game/levels_phase.h"
#include "game/title_phase.h"

class GlyphCache;

struct Phase {
  std::variant<TitlePhase, IntroPhase, LevelsPhase, EndPhase> value;
};

void enter_phase(Phase& phase, KeyMap& keys, ScreenFade& fade, Canvas& canvas);
PhaseSwitch update_phase(Phase& phase, float dt, const KeyMap& keys, ScreenFade& fade);
void render_phase(const Phase& phase, Canvas& canvas, GlyphCache* glyphs);
PadMode phase_pad_mode(const Phase& phase);
