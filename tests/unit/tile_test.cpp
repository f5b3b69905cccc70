// Meshing one tile: vertex order and positions, the strict fit test, and how
// many tiles one batch of the tile set takes.
#include "world/tile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "world/tile_set.h"

namespace {

// Radii 1 to 2 over the first quarter turn put the corners at easily checked points such as (1, 0)
// and (0, 2).
const Tile QUARTER_RING{1.0f, 2.0f, 0.0f, QUARTER_TURN, TileType::Ground};
// Marks slots that were not written: the untransformed quarter ring has no vertex near (-7, -7).
const Vec2 UNTOUCHED{-7.0f, -7.0f};

}  // namespace

TEST(AppendTriangles, QuarterRingStartsOnTheInnerArcAndEndsOnTheOuterOne) {
  std::vector<Vec2> batch(BATCH_CAPACITY);
  const AppendResult result =
      append_triangles(QUARTER_RING, Transform::identity(), batch, 0, BATCH_CAPACITY);
  ASSERT_FALSE(result.full);
  // Nine segments of two triangles, 9 * 6 = 54 vertices. Each segment spans a ninth of the quarter
  // turn, pi / 18, which is the angle of the second vertex.
  EXPECT_EQ(result.advance, 54u);
  EXPECT_FLOAT_EQ(batch[0].x, 1.0f);
  EXPECT_FLOAT_EQ(batch[0].y, 0.0f);
  EXPECT_NEAR(batch[1].x, std::cos(std::numbers::pi_v<float> / 18.0f), 1e-6);
  EXPECT_NEAR(batch[1].y, std::sin(std::numbers::pi_v<float> / 18.0f), 1e-6);
  // Segment 1: inner a1, then outer a1 twice, outer a0, inner a0.
  EXPECT_EQ(batch[2], batch[3]);
  EXPECT_NEAR(batch[4].x, 2.0f, 1e-6);
  EXPECT_EQ(batch[5], batch[0]);
  // The last segment's third vertex is the outer arc at the end angle.
  EXPECT_NEAR(batch[48 + 2].x, 0.0f, 1e-6);
  EXPECT_NEAR(batch[48 + 2].y, 2.0f, 1e-6);
}

TEST(AppendTriangles, NeighbouringSegmentsShareTheirEdgeExactly) {
  std::vector<Vec2> batch(BATCH_CAPACITY);
  // Uneven radii and angles under a rotation, so that an edge computed in two different ways would
  // probably round differently. The comparisons below are exact because any difference could leave
  // a gap between segments.
  const Tile tile{0.31f, 0.47f, 1.234f, 1.987f, TileType::Deadly};
  append_triangles(tile, Transform::identity().translated(0.3, -0.2).rotated(0.7), batch, 0,
                   BATCH_CAPACITY);
  for (int segment = 1; segment < SEGMENTS_PER_TILE; ++segment) {
    // Vertices 0 and 4 of a segment lie at its start angle, 1 and 2 at its end angle.
    const Vec2* previous = &batch[(segment - 1) * 6];
    const Vec2* next = &batch[segment * 6];
    EXPECT_EQ(next[0], previous[1]) << "inner edge after segment " << segment;
    EXPECT_EQ(next[4], previous[2]) << "outer edge after segment " << segment;
  }
}

TEST(AppendTriangles, AppliesTheTransformToEveryVertex) {
  std::vector<Vec2> batch(BATCH_CAPACITY);
  // Points are scaled first and then moved: (1, 0) goes to 400 + 800 = 1200, and (0, 2) to 300 -
  // 1600 = -1300.
  const Transform t = Transform::identity().translated(400.0, 300.0).scaled(800.0, -800.0);
  append_triangles(QUARTER_RING, t, batch, 0, BATCH_CAPACITY);
  EXPECT_FLOAT_EQ(batch[0].x, 1200.0f);  // world (1, 0)
  EXPECT_FLOAT_EQ(batch[0].y, 300.0f);
  EXPECT_NEAR(batch[50].x, 400.0f, 1e-3);  // world (0, 2)
  EXPECT_NEAR(batch[50].y, -1300.0f, 1e-3);
}

TEST(AppendTriangles, FitTestIsStrict) {
  struct Case {
    std::size_t offset;
    bool full;
  };
  // A tile fits only if offset + 54 is less than the limit of 1023: 968 gives 1022 and fits, 969
  // gives 1023 and does not.
  for (const Case c : {Case{968, false}, Case{969, true}, Case{1000, true}, Case{0, false}}) {
    std::vector<Vec2> batch(BATCH_CAPACITY, UNTOUCHED);
    const AppendResult result =
        append_triangles(QUARTER_RING, Transform::identity(), batch, c.offset, 1023);
    EXPECT_EQ(result.full, c.full) << "offset " << c.offset;
    std::size_t written = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (batch[i] == UNTOUCHED) continue;
      ++written;
      EXPECT_GE(i, c.offset);
      EXPECT_LT(i, c.offset + 54);
    }
    // A full result must leave the batch untouched, with no part of the tile written.
    EXPECT_EQ(written, c.full ? 0u : 54u) << "offset " << c.offset;
  }
}

TEST(AppendTriangles, FreshBatchTakesEighteenTiles) {
  std::vector<Vec2> batch(BATCH_CAPACITY);
  std::size_t offset = 0;
  int tiles = 0;
  while (true) {
    const AppendResult result =
        append_triangles(QUARTER_RING, Transform::identity(), batch, offset, BATCH_CAPACITY);
    // The offset stays at the end of the last whole tile, 18 * 54 = 972, since the refused tile
    // adds nothing.
    if (result.full) break;
    offset += result.advance;
    ++tiles;
  }
  EXPECT_EQ(tiles, 18);
  EXPECT_EQ(offset, 972u);
}
