// One layer of the world: loading it from a level image, reading and writing
// cells, mapping grid coordinates to radii and angles, and drawing the cells of
// one type as triangle batches.
#include "world/tile_set.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/assets_dir.h"
#include "core/fatal.h"
#include "world/level_palette.h"
#include "world/polar.h"

namespace {

struct AngleRange {
  float start;  // radians
  float end;
};

// Compares alpha as well, so the Empty colour with another alpha does not match.
bool is_white(const std::uint8_t* rgba) {
  return std::equal(rgba, rgba + 4, level_colour(TileType::Empty).begin());
}

}  // namespace

// Writes `out` only on a match and `error` only on failure, so a caller's default type survives an
// unknown colour.
bool tile_type_from_pixel(const std::uint8_t rgba[4], TileType& out, std::string& error) {
  for (const LevelColour& colour : LEVEL_PALETTE) {
    if (std::equal(rgba, rgba + 4, colour.rgba.begin())) {
      out = colour.type;
      return true;
    }
  }
  error = "Read pixel of unknown TileType. Pixel [" + std::to_string(rgba[0]) + ", " +
          std::to_string(rgba[1]) + ", " + std::to_string(rgba[2]) + ", " +
          std::to_string(rgba[3]) + "].";
  return false;
}

TileSet TileSet::load(const std::string& file_name) {
  const std::filesystem::path path = find_assets_dir() / "levels" / file_name;
  return from_image(load_png(path.string()));
}

TileSet TileSet::from_image(const Image& image) {
  const std::size_t width = image.width > 0 ? static_cast<std::size_t>(image.width) : 0;
  const std::size_t height = image.height > 0 ? static_cast<std::size_t>(image.height) : 0;
  // The loop below reads four bytes per pixel without further checks, so it relies on this. A
  // negative dimension counts as zero and passes only with no data.
  if (image.rgba.size() != width * height * 4) {
    fatal("Level image data does not match its size " + std::to_string(image.width) + " x " +
          std::to_string(image.height) + ".");
  }
  TileSet set = with_size(height, width);
  std::string ignored;
  for (std::size_t i = 0; i < width * height; ++i) {
    const std::uint8_t* pixel = image.rgba.data() + i * 4;
    if (is_white(pixel)) continue;
    // Image rows run from the top while ring 0 is the bottom row. In an image 4 wide and 3 high,
    // pixel 9 has x 1 and y 2 and becomes cell 1 of ring 0.
    const std::size_t x = i % width;
    const std::size_t y = i / width;
    TileType type = TileType::Empty;
    // A colour outside the palette leaves the cell Empty, silently.
    if (tile_type_from_pixel(pixel, type, ignored)) set.set_tile_type(height - 1 - y, x, type);
  }
  return set;
}

TileSet TileSet::empty() { return TileSet{}; }

// Keeps `tiles` at exactly num_r * num_p entries, which the row-by-row indexing elsewhere depends
// on.
TileSet TileSet::with_size(std::size_t num_r, std::size_t num_p) {
  TileSet set;
  set.settings = {num_r, num_p};
  set.tiles.assign(num_r * num_p, TileType::Empty);
  return set;
}

TileType TileSet::get_tile_type(std::size_t r_idx, std::size_t p_idx) const {
  // Both indices are tested on their own: a too large p_idx could still give an offset inside the
  // vector, but in a later ring.
  if (r_idx >= num_r() || p_idx >= num_p()) fatal("Trying to get tile type in out-of-bounds tile.");
  return tiles[r_idx * num_p() + p_idx];
}

void TileSet::set_tile_type(std::size_t r_idx, std::size_t p_idx, TileType type) {
  if (r_idx >= num_r() || p_idx >= num_p()) fatal("Trying to set tile type in out-of-bounds tile.");
  tiles[r_idx * num_p() + p_idx] = type;
}

// Treats the two axes differently: the ring is clamped, so with 10 rings r = 12.3 gives ring 9,
// while the cell index goes through wrap_p because the angle closes on itself.
TileIndices TileSet::tile_indices(float r, float p) const {
  const auto rings = static_cast<std::int64_t>(num_r());
  const auto cells = static_cast<std::int64_t>(num_p());

  std::int64_t r_idx = floor_to_index(r);
  // The upper clamp comes first. With no rings it gives -1, the next line makes that 0, and the
  // range check below then ends in fatal.
  if (r_idx >= rings) r_idx = rings - 1;
  if (r_idx < 0) r_idx = 0;

  std::int64_t p_idx = floor_to_index(p);
  if (cells > 0) p_idx = wrap_p(p_idx, cells);

  if (!(0 <= r_idx && r_idx < rings && 0 <= p_idx && p_idx < cells)) {
    fatal("assertion failed: 0 <= r_idx && r_idx < num_r && 0 <= p_idx && p_idx < num_p");
  }
  return {static_cast<std::int32_t>(r_idx), static_cast<std::int32_t>(p_idx)};
}

// Linear between the two radii, also for fractional r. Outer may be the smaller one: with the
// default radii and 10 rings, r = 5 gives 0.475 - 5 * 0.375 / 10 = 0.2875.
float TileSet::radius_at(float r) const {
  return radii.inner + r * (radii.outer - radii.inner) / static_cast<float>(num_r());
}

float TileSet::angle_at(float p) const { return p * FULL_TURN / static_cast<float>(num_p()); }

void TileSet::draw_tiles(TileType type, const Transform& t, const TriangleSink& sink) const {
  const std::size_t rings = num_r();
  const std::size_t cells = num_p();

  std::vector<AngleRange> angles(cells);
  for (std::size_t p = 0; p < cells; ++p) {
    // All rings share these edges, so they are computed once per call. LayerMesh::refresh has to
    // reproduce the same values bit for bit, so a change to the arithmetic must be made there too.
    angles[p] = {cell_edge_angle(p, cells), cell_edge_angle(p + 1, cells)};
  }

  // Every non-empty cell, ring by ring, then by angle. Sized exactly up front:
  // growing it step by step made the allocator hand memory back and forth
  // with the kernel on every call.
  std::vector<Tile> list;
  // The list takes the cells of all types, not just `type`, so the reserve counts everything that
  // is not Empty; the filter comes in the batch loop.
  const auto empty_cells = std::count(tiles.begin(), tiles.end(), TileType::Empty);
  list.reserve(tiles.size() - static_cast<std::size_t>(empty_cells));
  for (std::size_t r = 0; r < rings; ++r) {
    const float inner = radius_at(static_cast<float>(r));
    const float outer = radius_at(static_cast<float>(r + 1));
    const TileType* row = tiles.data() + r * cells;
    for (std::size_t p = 0; p < cells; ++p) {
      if (row[p] == TileType::Empty) continue;
      list.push_back({inner, outer, angles[p].start, angles[p].end, row[p]});
    }
  }

  std::array<Vec2, BATCH_CAPACITY> batch;
  std::size_t offset = 0;
  bool any = false;
  for (const Tile& tile : list) {
    if (tile.tile_type != type) continue;
    any = true;
    AppendResult result = append_triangles(tile, t, batch, offset, BATCH_CAPACITY);
    // A cell of nine chords takes 54 vertices, so 18 cells fill 972 and the next would need 1026,
    // more than the 1023 available. The batch is then handed over and the same cell appended again
    // from offset 0. The buffer is reused, so a sink must not keep the span after it returns.
    if (result.full) {
      sink(std::span<const Vec2>(batch.data(), offset));
      offset = 0;
      result = append_triangles(tile, t, batch, offset, BATCH_CAPACITY);
    }
    offset += result.advance;
  }
  // Hands over the last, usually partial batch. It is not empty, since each flush above is
  // followed by the cell that did not fit.
  if (any) sink(std::span<const Vec2>(batch.data(), offset));
}
