// The level image palette: the exact 8-bit RGBA colour that stands for each
// tile type in a level image. The tile set reads images with it, and the level
// text converter writes them with it; any other colour reads as Empty.
#pragma once

#include <array>
#include <cstdint>

#include "world/tile.h"

struct LevelColour {
  TileType type;
  std::array<std::uint8_t, 4> rgba;
};

inline constexpr std::array<LevelColour, TILE_TYPE_COUNT> LEVEL_PALETTE{{
    {TileType::Empty, {255, 255, 255, 255}},     // white
    {TileType::Ground, {0, 0, 0, 255}},          // black
    {TileType::Deadly, {255, 0, 0, 255}},        // red
    {TileType::Checkpoint, {0, 0, 255, 255}},    // blue
    {TileType::Goal, {0, 255, 0, 255}},          // green
}};

// The colour of `type` in a level image.
constexpr const std::array<std::uint8_t, 4>& level_colour(TileType type) {
  for (const LevelColour& colour : LEVEL_PALETTE) {
    if (colour.type == type) return colour.rgba;
  }
  return LEVEL_PALETTE[0].rgba;  // every TileType is in the palette
}
