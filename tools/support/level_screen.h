// A level as the player sees it on screen: the levels phase draws the level
// being played at rest between the radii of depth 1 on the window (1.0 world
// unit is WINDOW_SIZE pixels),
// turned so that the player stands straight above the window's centre, with
// the level's caption and tutorial line on top. From these: how wide cells,
// pits and floors are in pixels, where the marker is drawn for a ring
// coordinate, and where the text is. Used by the level measurer and the
// level-file tests; the game draws through its own code, not this.
#pragma once

#include <cstddef>
#include <vector>

#include "drawing/text.h"
#include "drawing/window_units.h"
#include "level_text.h"

class GlyphCache;

// The narrowest pit or floor a player should be asked to jump or land on:
// the marker's own width.
inline constexpr double NARROWEST_ON_SCREEN_PX = 16.0;

// Distance from the window's centre, in pixels, of ring coordinate r of a
// level with `num_r` rings, at rest.
double ring_radius_px(std::size_t num_r, double r);

// On-screen width of one cell of ring r_idx: its arc at the ring's inner edge,
// where the cell is narrowest.
double cell_width_px(std::size_t num_r, std::size_t num_p, std::size_t r_idx);

// A run of neighbouring cells along one ring, counted with wrap-around; a
// whole ring is one run from cell 0.
struct CellRun {
  std::size_t r_idx = 0;
  std::size_t first_p = 0;
  std::size_t cells = 0;
  double width_px = 0.0;  // cells times cell_width_px of the ring

  bool covers(std::size_t p_idx, std::size_t num_p) const {
    return (p_idx + num_p - first_p) % num_p < cells;
  }
};

// Red cells with an open cell above: the red floors a player can fall on.
std::vector<CellRun> red_pits(const LevelText& level);
// Ground and checkpoint cells with an open cell above: where a player stands.
std::vector<CellRun> floors(const LevelText& level);

// The window-pixel box around the marker of a player whose feet are at ring
// coordinate r: the camera always draws it straight above the centre.
PixelBox marker_box(std::size_t num_r, double r);

// The boxes of the caption and tutorial line of level `level_index` (0 to 9),
// as the levels phase draws them.
std::vector<PixelBox> level_text_boxes(GlyphCache& glyphs, std::size_t level_index);

// The two boxes share some area (touching edges do not count).
bool boxes_overlap(const PixelBox& a, const PixelBox& b);

// The marker standing or flying at ring coordinate r lies under one of `boxes`.
bool marker_under_text(std::size_t num_r, double r, const std::vector<PixelBox>& boxes);
