// The ghost trail's ring buffer and drawing order, and the marker's corners.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "player/player_ghosts.h"
#include "tile.h"

namespace {

struct Drawn {
  Vec2 point;
  Colour colour;
};

std::vector<Drawn> draw(const PlayerGhosts& ghosts) {
  std::vector<Drawn> drawn;
  ghosts.draw_trail([&](Vec2 point, Colour colour) { drawn.push_back({point, colour}); });
  return drawn;
}

// After k pushes of (1, -1), (2, -2), …: the trail shows the last 51 points of
// 51 start points followed by the pushed ones; the newest is the marker, drawn
// first and opaque, then the other 50 oldest first, fading in as (i / 51)^4.
class TrailTest : public testing::TestWithParam<int> {};

TEST_P(TrailTest, ShowsTheLast51PointsOldestGhostFirst) {
  const int pushes = GetParam();
  std::vector<Vec2> history(GHOST_COUNT + 1, GHOST_START);
  PlayerGhosts ghosts;
  for (int k = 1; k <= pushes; ++k) {
    const Vec2 point{static_cast<float>(k), -static_cast<float>(k)};
    ghosts.push(point);
    history.push_back(point);
  }
  EXPECT_EQ(ghosts.index, static_cast<std::size_t>(pushes) % GHOST_COUNT);

  const std::vector<Drawn> drawn = draw(ghosts);
  ASSERT_EQ(drawn.size(), GHOST_COUNT + 1);
  EXPECT_EQ(drawn[0].point, history.back());
  EXPECT_EQ(drawn[0].colour, MARKER_COLOUR);
  const std::size_t oldest = history.size() - (GHOST_COUNT + 1);
  for (std::size_t i = 1; i <= GHOST_COUNT; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn[i].point, history[oldest + i - 1]);
    EXPECT_FLOAT_EQ(drawn[i].colour.a, static_cast<float>(std::pow(static_cast<double>(i) / 51.0, 4)));
    EXPECT_EQ(drawn[i].colour.r, MARKER_COLOUR.r);
  }
}

INSTANTIATE_TEST_SUITE_P(Ghosts, TrailTest, testing::Values(0, 1, 30, 49, 50, 51, 120));

// Keeps the triangle lists it is handed; nothing else is drawn by a marker.
class TriangleCanvas : public Canvas {
 public:
  struct List {
    Transform t;
    Colour colour;
    std::vector<Vec2> vertices;
  };
  std::vector<List> lists;

  double view_width() const override { return 800.0; }
  double view_height() const override { return 800.0; }
  void clear(Colour) override { ADD_FAILURE() << "clear"; }
  void fill_rect(const Transform&, double, double, double, double, Colour) override {
    ADD_FAILURE() << "fill_rect";
  }
  void triangle_list(const Transform& t, Colour colour,
                     const std::function<void(const TriangleSink&)>& fill) override {
    List list{t, colour, {}};
    fill([&](std::span<const Vec2> batch) {
      list.vertices.insert(list.vertices.end(), batch.begin(), batch.end());
    });
    lists.push_back(list);
  }
  void image(const Transform&, const Texture&, double, double) override { ADD_FAILURE() << "image"; }
  void glyph(const Transform&, const GlyphAtlasPage&, int, int, int, int, double, double,
             Colour) override {
    ADD_FAILURE() << "glyph";
  }
  std::unique_ptr<Texture> make_texture(const Image&) override { return nullptr; }
};

void expect_corners(const TriangleCanvas& canvas, const std::vector<Vec2>& corners) {
  ASSERT_EQ(canvas.lists.size(), 1u);
  const std::vector<Vec2>& v = canvas.lists[0].vertices;
  ASSERT_EQ(v.size(), corners.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(v[i].x, corners[i].x, 1e-6f);
    EXPECT_NEAR(v[i].y, corners[i].y, 1e-6f);
  }
}

constexpr Colour HALF_ORANGE{1.0f, 0.62f, 0.06f, 0.5f};

TEST(Marker, PolarPointsOutwardFromTheCentre) {
  const Transform t = Transform::identity().translated(400, 400).scaled(800, 800);
  TriangleCanvas canvas;
  draw_polar_marker(canvas, 1.0f, 0.0f, HALF_ORANGE, t);
  expect_corners(canvas, {{1.0f, 0.0f}, {1.015f, 0.01f}, {1.015f, -0.01f}});
  EXPECT_EQ(canvas.lists[0].colour, HALF_ORANGE);
  EXPECT_EQ(canvas.lists[0].t, t);

  TriangleCanvas quarter;
  draw_polar_marker(quarter, 1.0f, PI_F / 2.0f, HALF_ORANGE, t);
  expect_corners(quarter, {{0.0f, 1.0f}, {-0.01f, 1.015f}, {0.01f, 1.015f}});
}

TEST(Marker, FlatPointsDown) {
  TriangleCanvas canvas;
  draw_flat_marker(canvas, 0.0f, 0.0f, HALF_ORANGE, Transform::identity());
  expect_corners(canvas, {{0.0f, 0.0f}, {0.01f, -0.015f}, {-0.01f, -0.015f}});
  EXPECT_EQ(canvas.lists[0].colour, HALF_ORANGE);
}

}  // namespace
