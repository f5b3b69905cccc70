/*
 * Remembers the marker's latest points in a ring buffer and draws them as fading triangles. Each
 * push moves the current point into the ring, and draw_trail hands the points to a callback that
 * decides their shape.
 */
#include "player/player_ghosts.h"

#include <cmath>

namespace {

void draw_triangle(Canvas& canvas, const Transform& t, Colour colour, Vec2 a, Vec2 b, Vec2 c) {
  canvas.triangle_list(t, colour, [&](const TriangleSink& sink) {
    const Vec2 corners[3] = {a, b, c};
    sink(corners);
  });
}

}  // namespace

PlayerGhosts::PlayerGhosts() { positions.fill(GHOST_START); }

void PlayerGhosts::push(Vec2 point) {
  // The outgoing point enters the ring, so a new point becomes a ghost only at the next push.
  positions[index] = newest;
  newest = point;
  index = (index + 1) % GHOST_COUNT;
}

void PlayerGhosts::draw_trail(const MarkerDrawing& draw_marker) const {
  draw_marker(newest, MARKER_COLOUR);
  // Oldest first, so the more recent ghosts lie on top; alpha (i / 51)^4.
  for (std::size_t i = 1; i <= GHOST_COUNT; ++i) {
    const float age_fraction = static_cast<float>(i) / static_cast<float>(GHOST_COUNT + 1);
    const float squared = age_fraction * age_fraction;
    Colour colour = MARKER_COLOUR;
    colour.a = squared * squared;
    // With index 3, i = 1 reads slot 3, the oldest, and i = 50 wraps to slot 2, the latest.
    draw_marker(positions[(index + i - 1) % GHOST_COUNT], colour);
  }
}

void draw_polar_marker(Canvas& canvas, float radius, float angle, Colour colour,
                       const Transform& t) {
  const float c = std::cos(angle), s = std::sin(angle);
  // (-s, c) is the unit tangent; at angle 0 the base corners are (radius + 0.015, plus or minus
  // 0.01).
  const float base = radius + MARKER_HEIGHT;
  draw_triangle(canvas, t, colour, {radius * c, radius * s},
                {base * c - MARKER_HALF_WIDTH * s, base * s + MARKER_HALF_WIDTH * c},
                {base * c + MARKER_HALF_WIDTH * s, base * s - MARKER_HALF_WIDTH * c});
}

void draw_flat_marker(Canvas& canvas, float x, float y, Colour colour, const Transform& t) {
  const float base = y - MARKER_HEIGHT;
  draw_triangle(canvas, t, colour, {x, y}, {x + MARKER_HALF_WIDTH, base},
                {x - MARKER_HALF_WIDTH, base});
}
