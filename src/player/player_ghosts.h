// The marker (a small orange triangle) and its trail of fading ghosts: the
// last points the owning phase pushed, drawn oldest first on top of the marker.
#pragma once

#include <array>
#include <cstddef>
#include <functional>

#include "drawing/canvas.h"
#include "drawing/geometry.h"

inline constexpr std::size_t GHOST_COUNT = 50;
inline constexpr Colour MARKER_COLOUR{1.0f, 0.62f, 0.06f, 1.0f};
// The marker's size, in the drawing units of the transform it is drawn with.
inline constexpr float MARKER_HEIGHT = 0.015f;     // apex to base, along "up"
inline constexpr float MARKER_HALF_WIDTH = 0.01f;  // base corners either side of "up"
inline constexpr Vec2 GHOST_START{20.0f, 0.0f};

// Draws one marker for one point in the given colour.
using MarkerDrawing = std::function<void(Vec2 point, Colour colour)>;

struct PlayerGhosts {
  std::size_t index = 0;  // next slot to overwrite; also the oldest point
  std::array<Vec2, GHOST_COUNT> positions;
  Vec2 newest = GHOST_START;

  PlayerGhosts();
  void push(Vec2 point);
  void draw_trail(const MarkerDrawing& draw_marker) const;
};

// Apex at (radius, angle), base 0.015 further out, 0.02 wide.
void draw_polar_marker(Canvas& canvas, float radius, float angle, Colour colour, const Transform& t);
// Apex at (x, y), base 0.015 above (towards -y), 0.02 wide.
void draw_flat_marker(Canvas& canvas, float x, float y, Colour colour, const Transform& t);
