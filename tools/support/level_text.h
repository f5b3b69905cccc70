// Level text sources: the readable form of a level image, one character per
// cell, and its conversion to the level image's RGBA pixels. Used by the level
// converter tool and the tests; the game itself reads only the PNG files.
//
// Format: every line is one ring, the first line the outermost ring and the
// last line ring 0; the first column is angular index 0. All lines have the
// same length. Characters: '.' Empty, '#' Ground, 'x' Deadly, 'c' Checkpoint,
// 'g' Goal. A final line feed is allowed; carriage returns are not.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/image.h"
#include "world/tile.h"

struct LevelText {
  std::size_t num_r = 0;
  std::size_t num_p = 0;
  std::vector<TileType> tiles;  // cell (r, p) at r * num_p + p, as in TileSet

  TileType at(std::size_t r_idx, std::size_t p_idx) const { return tiles[r_idx * num_p + p_idx]; }
};

// Returns false with a reason (naming the line and column) on a malformed source.
bool parse_level_text(std::string_view text, LevelText& out, std::string& error);

// The level image of a parsed source: 8-bit RGBA, top row the outermost ring.
Image level_image(const LevelText& level);
