// A layer's mesh: the sectors its cells are cut into. Every non-empty cell
// must lie in exactly one sector of its own type and no sector may reach
// another cell; stacked cells and neighbouring columns that hold the same run
// become one sector.
#include "world/tile_layer_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/levels_phase.h"
#include "../support/readable_name.h"

namespace {

// The cells each sector of `data` covers, as a layer: fails the test on a
// sector whose bounds are not ring boundaries and cell edges, or that
// overlaps another.
TileSet covered_cells(const TileSet& layer, const LayerMeshData& data) {
  const std::size_t rings = layer.num_r(), width = layer.num_p();
  TileSet covered = TileSet::with_size(rings, width);
  const auto cell_at = [&](float angle) -> std::optional<std::size_t> {
    for (std::size_t p = 0; p <= width; ++p) {
      if (cell_edge_angle(p, width) == angle) return p;
    }
    return std::nullopt;
  };
  EXPECT_EQ(data.parts.count(), TILE_TYPE_COUNT);
  for (std::size_t part = 0; part < data.parts.count(); ++part) {
    for (std::size_t i = data.parts.first(part); i < data.parts.ends[part]; ++i) {
      const LayerSector& s = data.sectors[i];
      const std::optional<std::size_t> from = cell_at(s.angle_from), to = cell_at(s.angle_to);
      if (!from || !to || s.ring_from != std::floor(s.ring_from) ||
          s.ring_to != std::floor(s.ring_to) || !(s.ring_from < s.ring_to) || !(*from < *to) ||
          s.ring_to > static_cast<float>(rings)) {
        ADD_FAILURE() << "sector " << i << " is not made of whole cells";
        continue;
      }
      for (auto r = static_cast<std::size_t>(s.ring_from); r < static_cast<std::size_t>(s.ring_to); ++r) {
        for (std::size_t p = *from; p < *to; ++p) {
          EXPECT_EQ(covered.get_tile_type(r, p), TileType::Empty) << "cell " << r << ", " << p << " twice";
          covered.set_tile_type(r, p, static_cast<TileType>(part));
        }
      }
    }
  }
  return covered;
}

struct MeshCase {
  const char* what;
  std::vector<std::string> rings;  // ring 0 first; a character a cell: . # x c g
  std::size_t sectors;
};

void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.what; }

TileSet layer_of(const MeshCase& c) {
  TileSet layer = TileSet::with_size(c.rings.size(), c.rings[0].size());
  for (std::size_t r = 0; r < c.rings.size(); ++r) {
    for (std::size_t p = 0; p < c.rings[r].size(); ++p) {
      const std::string types = ".#xcg";  // Empty, Ground, Deadly, Checkpoint, Goal
      layer.set_tile_type(r, p, static_cast<TileType>(types.find(c.rings[r][p])));
    }
  }
  return layer;
}

class TileLayerMesh : public testing::TestWithParam<MeshCase> {};

TEST_P(TileLayerMesh, CoversEveryCellOnceWithItsTypeInFewSectors) {
  const TileSet layer = layer_of(GetParam());
  const LayerMeshData data = mesh_tile_layer(layer);
  EXPECT_EQ(covered_cells(layer, data).tiles, layer.tiles);
  EXPECT_EQ(data.sectors.size(), GetParam().sectors);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TileLayerMesh,
    testing::Values(MeshCase{"a lone cell", {"....", ".#..", "...."}, 1},
                    MeshCase{"a whole ring is one sector", {"######", "......"}, 1},
                    MeshCase{"a column of two types", {"#.", "#.", "x."}, 2},
                    MeshCase{"neighbouring columns with the same run are one sector",
                             {"###.", "###.", "#..."}, 2},
                    MeshCase{"a checkerboard of cells", {"#.#.", ".#.#"}, 4},
                    MeshCase{"every type", {"#xcg", "#xcg", "...."}, 4},
                    MeshCase{"no cells at all", {"...", "..."}, 0}),
    ReadableName());

TEST(TileLayerMeshOnTheLevels, EveryLevelsCellsAreCoveredOnceWithTheirType) {
  for (const LevelTexts& level : LEVELS) {
    SCOPED_TRACE(level.file);
    const TileSet layer = TileSet::load(level.file);
    const LayerMeshData data = mesh_tile_layer(layer);
    EXPECT_EQ(covered_cells(layer, data).tiles, layer.tiles);
    // Far fewer pieces than cells: level 1 has 5,628 cells.
    EXPECT_LT(data.sectors.size(), layer.tiles.size() / 20);
  }
}

}  // namespace
