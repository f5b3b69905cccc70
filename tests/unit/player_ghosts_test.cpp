// The ghost trail's ring buffer and drawing order, and the marker's corners.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "player/player_ghosts.h"
#include "recording_canvas.h"
#include "world/tile.h"

namespace {

struct Drawn {
  Vec2 point;
  Colour colour;
};

// Keeps the points in the order draw_trail hands them over, so the tests can check drawing order
// as well as content.
std::vector<Drawn> draw(const PlayerGhosts& ghosts) {
  std::vector<Drawn> drawn;
  ghosts.draw_trail([&](Vec2 point, Colour colour) { drawn.push_back({point, colour}); });
  return drawn;
}

// After k pushes of (1, -1), (2, -2), ...: the trail shows the last 51 points of
// 51 start points followed by the pushed ones; the newest is the marker, drawn
// first and opaque, then the other 50 oldest first, fading in as (i / 51)^4.
class TrailTest : public testing::TestWithParam<int> {};

TEST_P(TrailTest, ShowsTheLast51PointsOldestGhostFirst) {
  const int pushes = GetParam();
  // Starting with GHOST_COUNT + 1 start points keeps the expected window full even after 0 pushes.
  std::vector<Vec2> history(GHOST_COUNT + 1, GHOST_START);
  PlayerGhosts ghosts;
  for (int k = 1; k <= pushes; ++k) {
    const Vec2 point{static_cast<float>(k), -static_cast<float>(k)};
    ghosts.push(point);
    history.push_back(point);
  }
  // The index wraps at GHOST_COUNT: after 120 pushes it stands at 20.
  EXPECT_EQ(ghosts.index, static_cast<std::size_t>(pushes) % GHOST_COUNT);

  const std::vector<Drawn> drawn = draw(ghosts);
  ASSERT_EQ(drawn.size(), GHOST_COUNT + 1);
  EXPECT_EQ(drawn[0].point, history.back());
  EXPECT_EQ(drawn[0].colour, MARKER_COLOUR);
  // After 120 pushes history holds 171 points, so oldest is 120: ghost 1 is push 70, ghost 50 is
  // push 119, and push 120 is the marker.
  const std::size_t oldest = history.size() - (GHOST_COUNT + 1);
  for (std::size_t i = 1; i <= GHOST_COUNT; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn[i].point, history[oldest + i - 1]);
    // The newest ghost stays just short of opaque: (50 / 51)^4 is about 0.924.
    EXPECT_FLOAT_EQ(drawn[i].colour.a, static_cast<float>(std::pow(static_cast<double>(i) / 51.0, 4)));
    EXPECT_EQ(drawn[i].colour.r, MARKER_COLOUR.r);
  }
}

// The counts cover an untouched trail, a partly filled one, both sides of the first wrap, and a
// buffer overwritten more than once.
INSTANTIATE_TEST_SUITE_P(Ghosts, TrailTest, testing::Values(0, 1, 30, 49, 50, 51, 120),
                         [](const testing::TestParamInfo<int>& pushes_info) {
                           return "after_" + std::to_string(pushes_info.param) + "_pushes";
                         });

// The one triangle list a marker draws, in window pixels.
std::vector<Vec2> marker_vertices(const RecordingCanvas& canvas, Colour colour) {
  const auto lists = canvas.calls_of<TriangleListCall>();
  // ASSERT macros need a void function, so a wrong count is only recorded here; the empty result
  // returned below then fails the size check in expect_corners.
  EXPECT_EQ(canvas.calls.size(), 1u);
  if (lists.size() != 1) return {};
  EXPECT_EQ(lists[0]->colour, colour);
  std::vector<Vec2> vertices;
  for (const auto& batch : lists[0]->batches) vertices.insert(vertices.end(), batch.begin(), batch.end());
  return vertices;
}

void expect_corners(const std::vector<Vec2>& vertices, const std::vector<Vec2>& corners) {
  ASSERT_EQ(vertices.size(), corners.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    SCOPED_TRACE(i);
    // The order of corners counts, not just the set. Near 400 neighbouring floats lie about 3e-5
    // apart, so for window pixels this tolerance demands an exact match.
    EXPECT_NEAR(vertices[i].x, corners[i].x, 1e-6f);
    EXPECT_NEAR(vertices[i].y, corners[i].y, 1e-6f);
  }
}

constexpr Colour HALF_ORANGE{1.0f, 0.62f, 0.06f, 0.5f};

struct PolarCase {
  float radius;
  float angle;
  std::vector<Vec2> corners;  // apex, then the base corners
};

TEST(Marker, PolarPointsOutwardFromTheCentre) {
  const PolarCase cases[] = {
      {1.0f, 0.0f, {{1.0f, 0.0f}, {1.015f, 0.01f}, {1.015f, -0.01f}}},
      {1.0f, QUARTER_TURN, {{0.0f, 1.0f}, {-0.01f, 1.015f}, {0.01f, 1.015f}}},
  };
  for (const PolarCase& c : cases) {
    SCOPED_TRACE(c.angle);
    // Each case needs a fresh canvas, because marker_vertices expects exactly one recorded call.
    RecordingCanvas canvas;
    draw_polar_marker(canvas, c.radius, c.angle, HALF_ORANGE, Transform::identity());
    expect_corners(marker_vertices(canvas, HALF_ORANGE), c.corners);
  }
}

TEST(Marker, FlatPointsDown) {
  RecordingCanvas canvas;
  draw_flat_marker(canvas, 0.0f, 0.0f, HALF_ORANGE, Transform::identity());
  expect_corners(marker_vertices(canvas, HALF_ORANGE),
                 {{0.0f, 0.0f}, {0.01f, -0.015f}, {-0.01f, -0.015f}});
}

TEST(Marker, DrawnUnderTheGivenTransform) {
  // Points are scaled first, then moved: the corner (0.01, -0.015) becomes (400 + 8, 400 - 12) =
  // (408, 388).
  const Transform window_units = Transform::identity().translated(400, 400).scaled(800, 800);
  RecordingCanvas canvas;
  draw_flat_marker(canvas, 0.0f, 0.0f, MARKER_COLOUR, window_units);
  expect_corners(marker_vertices(canvas, MARKER_COLOUR), {{400, 400}, {408, 388}, {392, 388}});
}

}  // namespace
