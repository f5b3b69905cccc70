#include "world/tile_column.h"

#include <algorithm>
#include <cmath>

namespace {

// How far, in window pixels along each axis, a corner may move before the
// rasteriser decides coverage: its snapping to a 1/256 pixel grid and the
// rounding of the vertex arithmetic, with room to spare.
constexpr double CORNER_SLACK = 1.0 / 256.0;
// The most an edge vector (the difference of two corners) can move.
const double EDGE_SLACK = 2.0 * std::sqrt(2.0) * CORNER_SLACK;

}  // namespace

Stretch stretch_of(const Transform& t) {
  const double sum = t.m00 * t.m00 + t.m01 * t.m01 + t.m10 * t.m10 + t.m11 * t.m11;
  const double det = t.m00 * t.m11 - t.m01 * t.m10;
  const double spread = std::sqrt(std::max(0.0, sum * sum - 4.0 * det * det));
  const double largest = std::sqrt((sum + spread) / 2.0);
  return {std::fabs(det), largest};
}

bool robust(Vec2 a, Vec2 b, Vec2 c, double sign, const Stretch& stretch) {
  const double ux = double{b.x} - a.x, uy = double{b.y} - a.y;
  const double vx = double{c.x} - a.x, vy = double{c.y} - a.y;
  const double cross = (ux * vy - uy * vx) * sign;
  // On screen the cross product is cross * area; moving the corners changes it
  // by at most EDGE_SLACK * (|u| + |v|) * length + EDGE_SLACK^2.
  const double sides = std::sqrt(ux * ux + uy * uy) + std::sqrt(vx * vx + vy * vy);
  const double moved = EDGE_SLACK * sides * stretch.length + EDGE_SLACK * EDGE_SLACK;
  return cross * stretch.area > moved;
}
