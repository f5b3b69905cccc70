// A layer's mesh: how many segments a cell arc takes for the radius it is
// seen at, and which triangles the cells become (through the recording
// canvas, which places them as the OpenGL canvas's shader does).
#include "world/tile_layer_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "recording_canvas.h"
#include "../support/readable_name.h"

namespace {

struct SegmentsCase {
  std::size_t num_p;
  double radius;  // window pixels
  int segments;
};

void PrintTo(const SegmentsCase& c, std::ostream* os) {
  *os << c.num_p << " cells around, arcs up to " << c.radius << " px from the centre: "
      << c.segments << " segments a cell";
}

// How far the chord over one segment strays from its arc, in pixels.
double sag(const SegmentsCase& c, int segments) {
  const double angle = 2.0 * 3.141592653589793 / static_cast<double>(c.num_p * segments);
  return c.radius * (1.0 - std::cos(angle / 2.0));
}

class ArcSegments : public testing::TestWithParam<SegmentsCase> {};

TEST_P(ArcSegments, AreTheFewestWhoseChordsStrayAQuarterPixelAtMost) {
  const SegmentsCase& c = GetParam();
  EXPECT_EQ(arc_segments(c.num_p, c.radius), c.segments);
  if (c.segments < SEGMENTS_PER_TILE) {
    EXPECT_LE(sag(c, c.segments), MAX_CHORD_SAG);
  }
  if (c.segments > 1) {
    EXPECT_GT(sag(c, c.segments - 1), MAX_CHORD_SAG);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArcSegments,
    testing::Values(SegmentsCase{201, 566.0, 1},  // level 1 at the window's corner
                    SegmentsCase{106, 566.0, 1}, SegmentsCase{105, 566.0, 2},
                    SegmentsCase{40, 400.0, 3},
                    SegmentsCase{10, 1e6, SEGMENTS_PER_TILE},  // never finer than the reference
                    SegmentsCase{8, 0.0, 1}, SegmentsCase{8, 0.2, 1}),
    ReadableName());

// Draws part `type` of the mesh of `layer` with the identity transform.
std::vector<Vec2> placed(const TileSet& layer, int segments, TileType type) {
  RecordingCanvas canvas;
  const auto mesh = canvas.make_layer_mesh(mesh_tile_layer(layer, segments));
  canvas.layer_mesh(Transform{}, *mesh, static_cast<std::size_t>(type),
                    {layer.radii.inner, layer.radii.outer, static_cast<float>(layer.num_r())},
                    {1, 1, 1, 1});
  return canvas.calls_of<LayerMeshCall>().at(0)->vertices;
}

std::vector<Vec2> drawn_by_draw_tiles(const TileSet& layer, TileType type) {
  std::vector<Vec2> out;
  layer.draw_tiles(type, Transform{}, [&](std::span<const Vec2> batch) {
    out.insert(out.end(), batch.begin(), batch.end());
  });
  return out;
}

TEST(TileLayerMesh, AtNineSegmentsSingleCellsAreDrawTilesOwnTriangles) {
  // Two rings, the outer one empty, so that no cell touches the pushed-out boundary.
  TileSet layer = TileSet::with_size(2, 6);
  layer.radii = {0.5f, 0.15f};
  const TileType row[6] = {TileType::Ground, TileType::Empty,  TileType::Ground,
                           TileType::Deadly, TileType::Ground, TileType::Goal};
  for (std::size_t p = 0; p < 6; ++p) layer.set_tile_type(0, p, row[p]);
  for (TileType type : {TileType::Ground, TileType::Deadly, TileType::Goal, TileType::Checkpoint}) {
    SCOPED_TRACE(static_cast<int>(type));
    const std::vector<Vec2> expected = drawn_by_draw_tiles(layer, type);
    const std::vector<Vec2> actual = placed(layer, SEGMENTS_PER_TILE, type);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      // The last sample of a cell is its end edge itself, a rounding away at most.
      EXPECT_NEAR(actual[i].x, expected[i].x, 1e-6f) << i;
      EXPECT_NEAR(actual[i].y, expected[i].y, 1e-6f) << i;
    }
  }
}

TEST(TileLayerMesh, StackedCellsBecomeOnePieceWithAVertexWhereverANeighbourChanges) {
  TileSet layer = TileSet::with_size(4, 3);
  layer.radii = {0.4f, 0.0f};
  for (std::size_t r = 0; r < 3; ++r) layer.set_tile_type(r, 0, TileType::Ground);
  layer.set_tile_type(3, 0, TileType::Deadly);
  layer.set_tile_type(1, 1, TileType::Ground);
  layer.set_tile_type(2, 1, TileType::Ground);
  const LayerMeshData data = mesh_tile_layer(layer, 2);
  const auto ground = static_cast<std::size_t>(TileType::Ground);
  const auto deadly = static_cast<std::size_t>(TileType::Deadly);
  ASSERT_EQ(data.part_count(), TILE_TYPE_COUNT);
  // Column 0's run, rings 0 to 3: its right side has a vertex at ring 1, where
  // column 1's run begins, so its second segment takes three triangles. Column
  // 1's run, rings 1 to 3: nothing changes beside it. Two segments each.
  EXPECT_EQ(data.part_size(ground), (2u + 3u + 2u + 2u) * 3u);
  EXPECT_EQ(data.part_size(deadly), 2u * 2u * 3u);
  EXPECT_EQ(data.part_size(static_cast<std::size_t>(TileType::Goal)), 0u);
  const LayerVertex* first = data.vertices.data() + data.part_first(ground);
  std::vector<float> column0_right;
  for (std::size_t i = 6; i < 15; ++i) {
    if (first[i].cos_a == std::cos(cell_edge_angle(1, 3))) column0_right.push_back(first[i].ring);
  }
  std::sort(column0_right.begin(), column0_right.end());
  column0_right.erase(std::unique(column0_right.begin(), column0_right.end()), column0_right.end());
  EXPECT_EQ(column0_right, (std::vector<float>{0, 1, 3}));

  // The outer boundary's vertices lie 1 / cos(30 degrees / 2) out (six segments around).
  const LayerVertex* top = data.vertices.data() + data.part_first(deadly);
  EXPECT_EQ(top[0].ring, 3.0f);
  EXPECT_FLOAT_EQ(std::hypot(top[0].cos_a, top[0].sin_a), 1.0f);
  EXPECT_EQ(top[2].ring, 4.0f);
  EXPECT_FLOAT_EQ(std::hypot(top[2].cos_a, top[2].sin_a), 1.0f / std::cos(3.14159265f / 6.0f));
}

}  // namespace
