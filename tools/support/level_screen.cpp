/*
 * Measures a level in window pixels. Ring coordinates become radii by linear interpolation between
 * the played depth's inner and outer radius, and cell widths follow from those radii. The pit and
 * floor searches share one wrap-around run finder and differ only in the test they pass it. Marker
 * and text boxes use the same pixel space, so they can be tested against each other for overlap.
 */
#include "level_screen.h"

#include <cmath>
#include <numbers>

#include "game/levels_phase.h"
#include "player/player_ghosts.h"
#include "world/tile_set_collection.h"

namespace {

constexpr std::size_t PLAYED_DEPTH = 1;  // the collection's depth of the level being played

bool open_cell(TileType t) { return t == TileType::Empty; }

// Maximal runs along each ring of cells where `in_run(r, p)` holds.
template <typename InRun>
std::vector<CellRun> runs(const LevelText& level, const InRun& in_run) {
  std::vector<CellRun> found;
  const std::size_t num_p = level.num_p;
  for (std::size_t r = 0; r < level.num_r; ++r) {
    // Start where a run cannot be going on: after a cell outside any run.
    std::size_t start = num_p;
    for (std::size_t p = 0; p < num_p; ++p) {
      if (!in_run(r, p)) {
        start = p;
        break;
      }
    }
    // No cell broke the run, so the whole ring is one run; the counting loop below would never
    // reach an end of it.
    if (start == num_p) {
      found.push_back({r, 0, num_p, static_cast<double>(num_p) * cell_width_px(level.num_r, num_p, r)});
      continue;
    }
    // Walking on from an outside cell keeps a run that crosses cell 0 in one piece. With 8 cells
    // and a run on 6, 7 and 0, start is 1, i = 5 reaches cell 6 and three cells are counted.
    for (std::size_t i = 1; i <= num_p; ++i) {
      const std::size_t p = (start + i) % num_p;
      if (!in_run(r, p)) continue;
      std::size_t cells = 1;
      while (in_run(r, (p + cells) % num_p)) ++cells;
      found.push_back({r, p, cells, static_cast<double>(cells) * cell_width_px(level.num_r, num_p, r)});
      // Together with the loop's own step this also skips the cell that ended the run, already
      // known to be outside.
      i += cells;
    }
  }
  return found;
}

}  // namespace

double ring_radius_px(std::size_t num_r, double r) {
  const RingRadii& at_rest = LEVEL_DEPTH_RADII[PLAYED_DEPTH];
  const double inner = at_rest.inner, outer = at_rest.outer;
  return WINDOW_SIZE * (inner + r * (outer - inner) / static_cast<double>(num_r));
}

double cell_width_px(std::size_t num_r, std::size_t num_p, std::size_t r_idx) {
  return 2.0 * std::numbers::pi * ring_radius_px(num_r, static_cast<double>(r_idx)) / static_cast<double>(num_p);
}

std::vector<CellRun> red_pits(const LevelText& level) {
  return runs(level, [&level](std::size_t r, std::size_t p) {
    // The last ring has no ring above it, and testing that first keeps the lookup at r + 1 inside
    // the grid.
    return r + 1 < level.num_r && level.at(r, p) == TileType::Deadly && open_cell(level.at(r + 1, p));
  });
}

std::vector<CellRun> floors(const LevelText& level) {
  return runs(level, [&level](std::size_t r, std::size_t p) {
    const TileType t = level.at(r, p);
    return r + 1 < level.num_r && (t == TileType::Ground || t == TileType::Checkpoint) &&
           open_cell(level.at(r + 1, p));
  });
}

PixelBox marker_box(std::size_t num_r, double r) {
  // Window y grows downwards, so a larger radius gives a smaller y.
  const double feet = WINDOW_CENTRE - ring_radius_px(num_r, r);
  const double half_width = WINDOW_SIZE * MARKER_HALF_WIDTH;
  return {WINDOW_CENTRE - half_width, feet - WINDOW_SIZE * MARKER_HEIGHT, WINDOW_CENTRE + half_width, feet};
}

std::vector<PixelBox> level_text_boxes(GlyphCache& glyphs, std::size_t level_index) {
  const LevelTexts& texts = LEVELS[level_index];
  std::vector<PixelBox> boxes = text_lines_boxes(glyphs, texts.caption, CAPTION_POINTS, TextAnchor::Left,
                                                 CAPTION_X, CAPTION_BASELINE, LEVEL_LINE_ADVANCE);
  const std::vector<PixelBox> tutorial =
      text_lines_boxes(glyphs, texts.tutorial, CAPTION_POINTS, TextAnchor::Centre, TUTORIAL_X,
                       TUTORIAL_BASELINE, LEVEL_LINE_ADVANCE);
  boxes.insert(boxes.end(), tutorial.begin(), tutorial.end());
  return boxes;
}

bool boxes_overlap(const PixelBox& a, const PixelBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool marker_under_text(std::size_t num_r, double r, const std::vector<PixelBox>& boxes) {
  const PixelBox marker = marker_box(num_r, r);
  for (const PixelBox& box : boxes) {
    if (boxes_overlap(marker, box)) return true;
  }
  return false;
}
