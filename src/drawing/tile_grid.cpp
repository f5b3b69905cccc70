/*
 * Marks tiles in a flat array of bytes and turns them back into pixel rectangles. rects scans each
 * row for runs of marked tiles and either lengthens a rectangle that ends at that row or adds a
 * new one. Tiles cut by the area's right or bottom edge give rectangles cut there too.
 */
#include "drawing/tile_grid.h"

#include <algorithm>
#include <cmath>

// Rounds up, so a partial tile counts: width 100 with tiles of 32 gives (100 + 31) / 32 = 4
// columns, the last 4 pixels wide.
TileGrid::TileGrid(int width, int height, int tile)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      tile_(std::max(tile, 1)),
      columns_((width_ + tile_ - 1) / tile_),
      rows_((height_ + tile_ - 1) / tile_),
      marked_(static_cast<std::size_t>(columns_) * rows_, 0) {}

void TileGrid::mark_box(double x0, double y0, double x1, double y1) {
  // Negated as a whole so that a NaN, which fails each of these comparisons, is turned away before
  // the casts to int.
  if (!(x1 > 0.0 && y1 > 0.0 && x0 < width_ && y0 < height_ && x1 > x0 && y1 > y0)) return;
  const int first_column = static_cast<int>(std::max(x0, 0.0)) / tile_;
  const int first_row = static_cast<int>(std::max(y0, 0.0)) / tile_;
  // x1 is exclusive: with tiles of 32, 64.0 ends in column 63 / 32 = 1, and 64.5 in column 64 / 32
  // = 2.
  const int last_column = std::min(static_cast<int>(std::ceil(x1)) - 1, width_ - 1) / tile_;
  const int last_row = std::min(static_cast<int>(std::ceil(y1)) - 1, height_ - 1) / tile_;
  for (int r = first_row; r <= last_row; ++r) {
    for (int c = first_column; c <= last_column; ++c) mark(c, r);
  }
}

void TileGrid::mark_all() { std::fill(marked_.begin(), marked_.end(), 1); }

void TileGrid::clear() { std::fill(marked_.begin(), marked_.end(), 0); }

bool TileGrid::all_marked() const {
  return std::all_of(marked_.begin(), marked_.end(), [](std::uint8_t m) { return m != 0; });
}

void TileGrid::rects(std::vector<PixelRect>& out) const {
  out.clear();
  for (int r = 0; r < rows_; ++r) {
    const int top = r * tile_;
    const int height = std::min(tile_, height_ - top);
    for (int c = 0; c < columns_;) {
      if (!marked(c, r)) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < columns_ && marked(c, r)) ++c;
      const int left = first * tile_;
      const PixelRect run{left, top, std::min(c * tile_, width_) - left, height};
      // The same columns in the row above, if a rect ends there, grow down.
      const auto above = std::find_if(out.begin(), out.end(), [&](const PixelRect& rect) {
        return rect.y + rect.height == top && rect.x == run.x && rect.width == run.width;
      });
      if (above != out.end()) {
        above->height += height;
      } else {
        out.push_back(run);
      }
    }
  }
}

std::vector<PixelRect> TileGrid::rects() const {
  std::vector<PixelRect> out;
  rects(out);
  return out;
}
