// One layer of the world: num_r rings by num_p angular cells, read from a level
// image, placed between two radii that the tile set collection animates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/live_count.h"
#include "drawing/geometry.h"
#include "drawing/image.h"
#include "drawing/triangle_sink.h"
#include "world/tile.h"

struct RingRadii {
  float outer = 0.0f;  // radius at ring coordinate num_r
  float inner = 0.0f;  // radius at ring coordinate 0
  friend bool operator==(const RingRadii&, const RingRadii&) = default;
};

inline constexpr RingRadii DEFAULT_RADII{0.1f, 0.475f};

// Vertices per batch handed to a sink: 18 tiles.
inline constexpr std::size_t BATCH_CAPACITY = 1023;

struct TileSetSettings {
  std::size_t num_r = 0;  // rings
  std::size_t num_p = 0;  // angular cells per ring
};

struct TileIndices {
  std::int32_t r_idx = 0;
  std::int32_t p_idx = 0;
  friend bool operator==(const TileIndices&, const TileIndices&) = default;
};

struct TileSet {
  std::vector<TileType> tiles;  // cell (r, p) at r * num_p + p
  TileSetSettings settings;
  RingRadii radii = DEFAULT_RADII;
  RingRadii zoom_from = DEFAULT_RADII;
  RingRadii zoom_to = DEFAULT_RADII;
  float zoom_progress = 0.0f;
  float zoom_duration = 0.0f;
  bool zooming = false;
  LiveCount<TileSet> counted;  // for leak checks: live_count<TileSet>()

  // Reads assets/levels/<file_name>; fatal on failure.
  static TileSet load(const std::string& file_name);
  // Builds a layer from decoded RGBA pixels (the level image format).
  static TileSet from_image(const Image& image);
  // No cells.
  static TileSet empty();
  // All cells Empty, for building layers in code.
  static TileSet with_size(std::size_t num_r, std::size_t num_p);

  std::size_t num_r() const { return settings.num_r; }
  std::size_t num_p() const { return settings.num_p; }

  TileType get_tile_type(std::size_t r_idx, std::size_t p_idx) const;
  void set_tile_type(std::size_t r_idx, std::size_t p_idx, TileType type);
  TileIndices tile_indices(float r, float p) const;
  float radius_at(float r) const;
  float angle_at(float p) const;

  // Hands every cell of `type` to `sink` in batches of at most BATCH_CAPACITY
  // vertices. The sink is not called when there is none.
  void draw_tiles(TileType type, const Transform& t, const TriangleSink& sink) const;
};

// Exact RGBA match; every other colour is an error (the loader leaves it Empty).
bool tile_type_from_pixel(const std::uint8_t rgba[4], TileType& out, std::string& error);
