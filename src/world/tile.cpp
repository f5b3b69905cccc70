// Meshing one annular-sector tile into 54 vertices: nine angular segments of
// two triangles each. All arithmetic is single precision so that the vertices
// come out the same on every machine the game runs on.
#include "world/tile.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int SAMPLE_ANGLES = SEGMENTS_PER_TILE + 1;

}  // namespace

AppendResult append_triangles(const Tile& tile, const Transform& t, std::span<Vec2> batch,
                              std::size_t offset, std::size_t limit) {
  // Strict: a batch never reaches its limit, and a tile is never split across batches.
  limit = std::min(limit, batch.size());
  if (offset + VERTICES_PER_TILE >= limit) return {true, 0};

  const float m00 = static_cast<float>(t.m00), m01 = static_cast<float>(t.m01);
  const float m02 = static_cast<float>(t.m02), m10 = static_cast<float>(t.m10);
  const float m11 = static_cast<float>(t.m11), m12 = static_cast<float>(t.m12);
  const auto point = [&](float radius, float c, float s) {
    const float x = radius * c;
    const float y = radius * s;
    return Vec2{m00 * x + m01 * y + m02, m10 * x + m11 * y + m12};
  };

  // Segment i spans sample angles i - 1 and i; each a1 is the next segment's a0,
  // computed by the same expression, so neighbouring segments share their edge exactly.
  const float span = tile.end_angle - tile.start_angle;
  std::array<Vec2, SAMPLE_ANGLES> inner;
  std::array<Vec2, SAMPLE_ANGLES> outer;
  for (int i = 0; i < SAMPLE_ANGLES; ++i) {
    const float a = static_cast<float>(i) * span * ONE_NINTH + tile.start_angle;
    const float c = std::cos(a);
    const float s = std::sin(a);
    inner[i] = point(tile.inner_radius, c, s);
    outer[i] = point(tile.outer_radius, c, s);
  }

  Vec2* out = batch.data() + offset;
  for (int i = 1; i <= SEGMENTS_PER_TILE; ++i) {
    *out++ = inner[i - 1];
    *out++ = inner[i];
    *out++ = outer[i];
    *out++ = outer[i];
    *out++ = outer[i - 1];
    *out++ = inner[i - 1];
  }
  return {false, static_cast<std::size_t>(VERTICES_PER_TILE)};
}
