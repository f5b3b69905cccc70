// The polar world's vocabulary: tile types, and one non-empty cell as an
// annular sector meshed into triangles for drawing.
//
// A position in a layer is (r, p): r in rings, p in angular cells. Cell
// (r_idx, p_idx) covers [r_idx, r_idx + 1) x [p_idx, p_idx + 1). Radius is
// inner + r (outer - inner) / num_r; angle is p 2 pi / num_p, counter-clockwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>

#include "drawing/geometry.h"

enum class TileType : std::uint8_t {
  Empty = 0,       // nothing
  Ground = 1,      // solid; can be stood on
  Deadly = 2,      // red zone: blocks and kills
  Checkpoint = 3,  // solid; stores the checkpoint
  Goal = 4,        // blocks and completes the level; invisible; stays the last
};
// One past the last tile type: a table indexed by TileType has this many entries.
inline constexpr std::size_t TILE_TYPE_COUNT = static_cast<std::size_t>(TileType::Goal) + 1;

// Turns in radians, in single precision like every angle of the world.
inline constexpr float FULL_TURN = 2.0f * std::numbers::pi_v<float>;
inline constexpr float QUARTER_TURN = FULL_TURN / 4.0f;

inline constexpr int SEGMENTS_PER_TILE = 9;
inline constexpr int VERTICES_PER_TILE = SEGMENTS_PER_TILE * 6;  // two triangles a segment
// 1 / SEGMENTS_PER_TILE in single precision (0.11111111): a tile's sample
// angles are multiples of it, not quotients by nine, which fixes the reference
// drawing's vertices to the last bit.
inline constexpr float ONE_NINTH = 1.0f / static_cast<float>(SEGMENTS_PER_TILE);
static_assert(SEGMENTS_PER_TILE == 9 && ONE_NINTH == 0.11111111f);

// The angle of the edge between angular cells p - 1 and p of a layer `num_p`
// cells wide, in radians: (p / num_p) 2 pi in single precision, in this order.
// The reference drawing (TileSet::draw_tiles) and the layer meshes both take
// their edges from here, so the picture and the reference agree bit for bit
// on where every cell begins. Edge num_p is (nearly) 2 pi.
inline float cell_edge_angle(std::size_t p, std::size_t num_p) {
  return static_cast<float>(p) / static_cast<float>(num_p) * FULL_TURN;
}

struct Tile {
  float inner_radius = 0.0f;  // radius at ring coordinate r_idx
  float outer_radius = 0.0f;  // radius at r_idx + 1
  float start_angle = 0.0f;   // radians, at p_idx
  float end_angle = 0.0f;     // radians, at p_idx + 1
  TileType tile_type = TileType::Empty;
};

struct AppendResult {
  bool full = false;       // the tile did not fit; nothing was written
  std::size_t advance = 0; // vertices written (VERTICES_PER_TILE) when not full
};

// Meshes `tile` into `batch` at `offset`, mapping world points by `t`.
// Strict fit: when offset + 54 >= limit, reports full and writes nothing.
AppendResult append_triangles(const Tile& tile, const Transform& t, std::span<Vec2> batch,
                              std::size_t offset, std::size_t limit);
