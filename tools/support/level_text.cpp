/*
 * Turns a level's text into a tile grid, and a tile grid into an image. Parsing takes the grid's
 * size from the line count and the first line's length, then fills the tiles cell by cell. Text
 * lines and image rows both start at the highest ring index, while the grid stores ring 0 first,
 * so both conversions flip the row.
 */
#include "level_text.h"

#include <array>
#include <cstdint>
#include <utility>

#include "world/level_palette.h"

namespace {

struct CellSpelling {
  char symbol;
  TileType type;
};

constexpr std::array<CellSpelling, TILE_TYPE_COUNT> CELL_SPELLINGS{{
    {'.', TileType::Empty},
    {'#', TileType::Ground},
    {'x', TileType::Deadly},
    {'c', TileType::Checkpoint},
    {'g', TileType::Goal},
}};

const CellSpelling* spelling_of(char symbol) {
  for (const CellSpelling& s : CELL_SPELLINGS) {
    if (s.symbol == symbol) return &s;
  }
  return nullptr;
}

}  // namespace

bool parse_level_text(std::string_view text, LevelText& out, std::string& error) {
  // Only one final newline is dropped; a second one leaves an empty last line, which the width
  // check below rejects.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.empty()) {
    error = "the level has no rings";
    return false;
  }
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  LevelText level;
  level.num_r = lines.size();
  level.num_p = lines[0].size();
  level.tiles.assign(level.num_r * level.num_p, TileType::Empty);
  for (std::size_t line = 0; line < lines.size(); ++line) {
    if (lines[line].size() != level.num_p || level.num_p == 0) {
      error = "line " + std::to_string(line + 1) + " has " + std::to_string(lines[line].size()) +
              " cells, the first line " + std::to_string(level.num_p);
      return false;
    }
    const std::size_t r_idx = level.num_r - 1 - line;
    for (std::size_t p_idx = 0; p_idx < level.num_p; ++p_idx) {
      const CellSpelling* s = spelling_of(lines[line][p_idx]);
      if (s == nullptr) {
        error = "line " + std::to_string(line + 1) + ", column " + std::to_string(p_idx + 1) +
                ": unknown cell '" + std::string(1, lines[line][p_idx]) + "'";
        return false;
      }
      level.tiles[r_idx * level.num_p + p_idx] = s->type;
    }
  }
  // Reached only when every cell was recognised, so a failed parse leaves the caller's level as it
  // was.
  out = std::move(level);
  return true;
}

Image level_image(const LevelText& level) {
  Image image;
  image.width = static_cast<int>(level.num_p);
  image.height = static_cast<int>(level.num_r);
  image.rgba.resize(level.num_r * level.num_p * 4);
  for (std::size_t y = 0; y < level.num_r; ++y) {
    for (std::size_t x = 0; x < level.num_p; ++x) {
      const auto& rgba = level_colour(level.at(level.num_r - 1 - y, x));
      // Four bytes per pixel, row by row: in a level 8 cells wide, x = 3, y = 1 starts at byte 44.
      for (std::size_t c = 0; c < 4; ++c) image.rgba[(y * level.num_p + x) * 4 + c] = rgba[c];
    }
  }
  return image;
}
