// The phase protocol. Each phase is a plain object with four operations:
//   construction (`new`)                 builds it; only the levels phase loads anything here
//   enter(keys, fade, canvas)            loads its textures through `canvas`, registers keys
//   update(dt, keys, fade) -> switch     nullptr to stay, or the next phase
//   render(canvas, glyphs)               draws; glyphs is null when there is no font
// The phase that leaves builds its successor and hands it back from update.
#pragma once

#include <memory>
#include <variant>

#include "game/title_phase.h"

struct Phase {
  std::variant<TitlePhase> value;
};
