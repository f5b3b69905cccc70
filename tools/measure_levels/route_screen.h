// The route on screen: the narrowest floor it lands on and red pit it passes
// over, in pixels as the level is drawn at rest, and the updates in which the
// marker lies under the level's caption or tutorial line. Used by
// measure_levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "level_text.h"
#include "plan_play.h"
#include "drawing/text.h"

struct ScreenFigures {
  double narrowest_landing_px = 1e9;
  std::size_t landing_r = 0, landing_p = 0, landing_cells = 0;
  double narrowest_pit_px = 1e9;
  std::size_t pit_r = 0, pit_p = 0, pit_cells = 0;
  std::uint32_t under_text = 0;  // updates with the marker under the caption or tutorial
};

// `text`: the boxes of the level's caption and tutorial line (level_text_boxes()).
ScreenFigures screen_figures(const LevelText& level, const Trace& route, const std::vector<PixelBox>& text);
