// The two cuttings of a column of stacked cells: both are closed meshes of the
// same outline (every inner edge used once each way, the outline once, in the
// cells' winding), and the test that keeps a triangle from turning over.
#include "world/tile_column.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

using Edges = std::map<std::pair<std::size_t, std::size_t>, int>;

template <typename ForEach>
Edges directed_edges(ForEach for_each, std::size_t cells, std::size_t& triangles) {
  Edges edges;
  triangles = 0;
  for_each(cells, [&](std::size_t a, std::size_t b, std::size_t c) {
    ++edges[{a, b}];
    ++edges[{b, c}];
    ++edges[{c, a}];
    ++triangles;
  });
  return edges;
}

// The outline, walked in the cells' winding, as point indices of one cutting:
// along the bottom arc, up the right side, back along the top, down the left.
std::vector<std::size_t> outline(std::size_t cells, bool whole) {
  const std::size_t last = ARC_SAMPLES - 1;
  const auto at = [&](std::size_t boundary, std::size_t sample) -> std::size_t {
    if (!whole) return boundary * ARC_SAMPLES + sample;
    if (boundary == 0) return sample;
    if (boundary == cells) return ARC_SAMPLES + sample;
    const std::size_t sides = 2 * ARC_SAMPLES + (sample == 0 ? 0 : cells - 1);
    return sides + boundary - 1;
  };
  std::vector<std::size_t> points;
  for (std::size_t i = 0; i < last; ++i) points.push_back(at(0, i));
  for (std::size_t k = 0; k < cells; ++k) points.push_back(at(k, last));
  for (std::size_t i = last; i > 0; --i) points.push_back(at(cells, i));
  for (std::size_t k = cells; k > 0; --k) points.push_back(at(k, 0));
  return points;
}

void expect_closed_mesh_of_outline(const Edges& edges, const std::vector<std::size_t>& outline) {
  Edges boundary;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    ++boundary[{outline[i], outline[(i + 1) % outline.size()]}];
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << edge.first << "->" << edge.second << " used twice";
    const bool reversed = edges.count({edge.second, edge.first}) != 0;
    const bool on_outline = boundary.count(edge) != 0;
    EXPECT_NE(reversed, on_outline) << edge.first << "->" << edge.second;
  }
  for (const auto& [edge, count] : boundary) {
    EXPECT_EQ(edges.count(edge), 1u) << "outline edge missing";
  }
}

TEST(TileColumn, BothCuttingsAreClosedMeshesOfTheSameOutline) {
  for (std::size_t cells : {1u, 2u, 3u, 7u, 40u}) {
    SCOPED_TRACE(cells);
    std::size_t triangles = 0;
    const Edges as_cells = directed_edges(
        [](std::size_t n, auto f) { for_each_cells_triangle(n, f); }, cells, triangles);
    EXPECT_EQ(triangles, cells_triangles(cells));
    expect_closed_mesh_of_outline(as_cells, outline(cells, false));
    const Edges whole = directed_edges(
        [](std::size_t n, auto f) { for_each_whole_triangle(n, f); }, cells, triangles);
    EXPECT_EQ(triangles, whole_triangles(cells));
    expect_closed_mesh_of_outline(whole, outline(cells, true));
    for (const auto& [edge, count] : whole) EXPECT_LT(edge.first, whole_points(cells));
  }
}

TEST(TileColumn, RobustOnlyWhenNoRoundingCanTurnTheTriangleOver) {
  const Stretch game =
      stretch_of(Transform::identity().translated(400, 400).scaled(800, 800).rotated(1.0));
  EXPECT_NEAR(game.area, 640000.0, 1e-6);
  EXPECT_NEAR(game.length, 800.0, 1e-9);
  struct Case {
    const char* what;
    Vec2 a, b, c;
    double sign;
    bool robust;
  };
  const Case cases[] = {
      // World units; on screen 800 times larger. The last two are 10 pixels long.
      {"a cell-sized triangle", {0.0f, 0.0f}, {0.01f, 0.0f}, {0.0f, 0.01f}, 1.0, true},
      {"the same in the other winding", {0.0f, 0.0f}, {0.01f, 0.0f}, {0.0f, 0.01f}, -1.0, false},
      {"1/1000 pixel high", {0.0f, 0.0f}, {0.0125f, 0.0f}, {0.00625f, 1.25e-6f}, 1.0, false},
      {"1/10 pixel high", {0.0f, 0.0f}, {0.0125f, 0.0f}, {0.00625f, 1.25e-4f}, 1.0, true},
      {"a point", {0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f}, 1.0, false},
      {"not a number", {0.0f, 0.0f}, {NAN, 0.0f}, {0.0f, 0.01f}, 1.0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(robust(c.a, c.b, c.c, c.sign, game), c.robust) << c.what;
}

}  // namespace
