// A grid of square tiles over an area of whole pixels, each marked or not,
// and the marked tiles as a few rectangles: runs along each row of tiles,
// with runs of the same columns in consecutive rows merged into one. The
// OpenGL canvas keeps two kinds: the parts of an image that can show
// (image_cover.h) and the parts of the picture drawn on since the last clear.
#pragma once

#include <cstdint>
#include <vector>

struct PixelRect {
  int x = 0;  // pixels, from the top-left corner
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class TileGrid {
 public:
  TileGrid() = default;
  // An area of width x height pixels in squares of `tile` pixels, the last
  // row and column cut to the area; none marked.
  TileGrid(int width, int height, int tile);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int tile() const { return tile_; }
  void mark(int column, int row) { marked_[static_cast<std::size_t>(row) * columns_ + column] = 1; }
  // Every tile that the box [x0, x1) x [y0, y1) touches, in pixels; a box
  // wholly outside the area marks none.
  void mark_box(double x0, double y0, double x1, double y1);
  void mark_all();
  void clear();
  bool marked(int column, int row) const {
    return marked_[static_cast<std::size_t>(row) * columns_ + column] != 0;
  }
  bool all_marked() const;
  // The marked tiles in order of their top rows, then left to right, in
  // pixels: into `out`, which keeps its room, so that a frame allocates nothing.
  void rects(std::vector<PixelRect>& out) const;
  std::vector<PixelRect> rects() const;

 private:
  int width_ = 0;
  int height_ = 0;
  int tile_ = 1;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::uint8_t> marked_;  // row by row
};
