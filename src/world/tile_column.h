// A column of cells of one type stacked on top of each other, cut into
// triangles two ways that cover exactly the same pixels.
//
// "Cells": every cell as append_triangles meshes it, nine segments of two
// long slivers each (1.4 by 10 pixels on the current level), as draw_tiles
// draws them; a software rasteriser pays for every block of pixels each
// sliver touches.
//
// "Whole": the column's outline keeps every vertex the cells have on it (the
// nine segments of the bottom and the top arc, the ring boundaries up both
// sides), so it is the same polygon; inside, where the cells' seams were, it
// is cut into wide triangles: a shallow fan over each arc from a point a
// third of a ring inside it, and a ladder between the two sides, one rung per
// ring boundary. A column of n cells takes 20 + 2n triangles instead of 18n,
// and far fewer pixel blocks.
//
// Two cuttings of one polygon colour the same pixels only while no triangle
// can turn over when the rasteriser snaps its corners to its grid: then both
// cover every point inside exactly once. `robust` tells whether a triangle is
// that safe under a transform of a given stretch; a column is drawn whole only
// when all its triangles, of both cuttings, are.
#pragma once

#include <cstddef>

#include "drawing/geometry.h"
#include "world/tile.h"

inline constexpr int ARC_SAMPLES = SEGMENTS_PER_TILE + 1;  // points on each arc of a cell

// Points of a column of `cells` cells, in its world-space layout:
// cut as cells: the arc of every ring boundary, bottom up, ARC_SAMPLES each;
// cut whole: the bottom arc, the top arc, the ring boundaries between them on
// the first sample angle (bottom up), the same on the last, then the two fan
// centres, bottom and top.
constexpr std::size_t cells_points(std::size_t cells) { return (cells + 1) * ARC_SAMPLES; }
constexpr std::size_t whole_points(std::size_t cells) {
  return 2 * ARC_SAMPLES + 2 * (cells - 1) + 2;
}
constexpr std::size_t cells_triangles(std::size_t cells) { return 2 * SEGMENTS_PER_TILE * cells; }
constexpr std::size_t whole_triangles(std::size_t cells) { return 20 + 2 * cells; }

// Calls f(a, b, c) with the point indices of every triangle, in the winding
// of append_triangles. Cells come out in append_triangles' own vertex order.
template <typename F>
void for_each_cells_triangle(std::size_t cells, F&& f) {
  for (std::size_t k = 0; k < cells; ++k) {
    const std::size_t in = k * ARC_SAMPLES, out = in + ARC_SAMPLES;
    for (std::size_t i = 1; i <= SEGMENTS_PER_TILE; ++i) {
      f(in + i - 1, in + i, out + i);
      f(out + i, out + i - 1, in + i - 1);
    }
  }
}

template <typename F>
void for_each_whole_triangle(std::size_t cells, F&& f) {
  constexpr std::size_t LAST = ARC_SAMPLES - 1;
  const auto bottom = [](std::size_t i) { return i; };
  const auto top = [](std::size_t i) { return ARC_SAMPLES + i; };
  const std::size_t sides = cells - 1;
  const std::size_t fan_bottom = 2 * ARC_SAMPLES + 2 * sides, fan_top = fan_bottom + 1;
  // The sides, boundary k from the bottom (0) to the top (cells).
  const auto left = [&](std::size_t k) {
    return k == 0 ? bottom(0) : k == cells ? top(0) : 2 * ARC_SAMPLES + k - 1;
  };
  const auto right = [&](std::size_t k) {
    return k == 0 ? bottom(LAST) : k == cells ? top(LAST) : 2 * ARC_SAMPLES + sides + k - 1;
  };

  for (std::size_t i = 1; i <= SEGMENTS_PER_TILE; ++i) f(bottom(i - 1), bottom(i), fan_bottom);
  for (std::size_t i = 1; i <= SEGMENTS_PER_TILE; ++i) f(top(i), top(i - 1), fan_top);
  if (cells == 1) {
    // Between the fans: a fan from the bottom centre.
    f(fan_bottom, bottom(LAST), top(LAST));
    f(fan_bottom, top(LAST), fan_top);
    f(fan_bottom, fan_top, top(0));
    f(fan_bottom, top(0), bottom(0));
    return;
  }
  // The first rung stands on the bottom fan's two edges, the last holds the top fan's.
  f(left(0), fan_bottom, left(1));
  f(fan_bottom, right(0), right(1));
  f(fan_bottom, right(1), left(1));
  for (std::size_t k = 1; k + 1 < cells; ++k) {
    f(left(k), right(k), right(k + 1));
    f(left(k), right(k + 1), left(k + 1));
  }
  f(left(cells - 1), right(cells - 1), right(cells));
  f(left(cells - 1), right(cells), fan_top);
  f(left(cells - 1), fan_top, left(cells));
}

// How far a transform can stretch: areas by at least `area` (its determinant's
// size), lengths by at most `length` (its largest singular value).
struct Stretch {
  double area = 0.0;
  double length = 0.0;
  friend bool operator==(const Stretch&, const Stretch&) = default;
};
Stretch stretch_of(const Transform& t);

// Whether triangle (a, b, c), world points, keeps the winding `sign` (+1 or -1)
// in every transform of `stretch` however the rasteriser rounds its corners.
bool robust(Vec2 a, Vec2 b, Vec2 c, double sign, const Stretch& stretch);
