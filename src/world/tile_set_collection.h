// Five nested layers in a ring of slots at five fixed depths, and the zoom that
// moves every layer one depth outward when a level is completed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world/tile_set.h"

inline constexpr std::size_t DEPTH_COUNT = 5;
inline constexpr float ZOOM_DURATION = 0.5f;  // seconds

struct CollectionConfig {
  std::vector<std::string> level_files;
  std::array<RingRadii, DEPTH_COUNT> depth_radii;
};

// Depth 1 is the level being played; its outer edge touches the window's sides.
inline constexpr std::array<RingRadii, DEPTH_COUNT> LEVEL_DEPTH_RADII{{
    {1.0f, 0.75f}, {0.5f, 0.15f}, {0.15f, 0.05f}, {0.05f, 0.01f}, {0.01f, 0.005f}}};

struct TileSetCollection {
  std::array<TileSet, DEPTH_COUNT> tile_sets;
  std::size_t head = 0;      // slot at depth 0
  std::size_t advanced = 0;  // zooms completed
  bool zooming = false;
  std::vector<std::string> level_files;
  std::array<RingRadii, DEPTH_COUNT> depth_radii{};
  // Per slot (index into tile_sets), the levels loaded into it so far: a slot
  // whose count has not moved holds the same cells. Changing cells in place
  // is for tests of play, not of drawing.
  std::array<std::uint64_t, DEPTH_COUNT> slot_loads{};

  // Loads level files 0 to 3; fewer than four names is fatal.
  explicit TileSetCollection(const CollectionConfig& config);

  void update(float dt);
  void start_zoom();
  // Puts `layer` into the slot at `depth` as it is, radii included, and counts the load.
  void load_into(std::size_t depth, TileSet layer);
  const TileSet& slot_at(std::size_t depth) const;
  TileSet& slot_at(std::size_t depth);
  // The index into tile_sets of the slot at `depth`.
  std::size_t slot_index(std::size_t depth) const;
  const TileSet& current() const { return slot_at(1); }
};
