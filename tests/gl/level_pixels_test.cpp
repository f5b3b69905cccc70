// A levels frame as the game draws it (each layer cut once into sectors, drawn
// with true arcs, the camera and the radii as the draw's arguments) against
// the straightforward drawing (draw_tiles for every layer in each of the four
// passes, nine chords a cell arc, every call sent to GL as made), on every
// level at rest under several cameras and at several moments of its zoom to
// the next. Arcs instead of chords, and edges placed by the shader instead of
// the rasteriser, may move a cell's edge by a tiny fraction of a pixel, so a
// pixel may differ only beside an edge of the reference picture, and only a
// few hundred in a frame.
// The trail and the transparent screen fade are drawn over the tiles as in
// every frame. The same holds with the picture drawn at a screen's size (1080
// and 2160 pixels a side, into a framebuffer of that size), the pixels that may
// differ growing with the area.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <vector>

#include "game/game.h"
#include "game/levels_phase.h"
#include "platform/gl_canvas.h"
#include "platform/window.h"
#include "player/player_ghosts.h"
#include "../support/readable_name.h"
#include "../support/screen_framebuffer.h"

namespace {

constexpr float DT = 1.0f / 120.0f;
constexpr Colour TRANSPARENT{0.314f, 0.314f, 0.314f, 0.0f};  // the screen fade at rest
// At most this many pixels of a frame may differ (0.05 % of the window), or
// as many a window pixel at a larger screen: 320 s^2 at s screen pixels a window pixel.
constexpr long MOST_DIFFERING = 320;
// Where the player stands at rest (angular coordinates) and the updates of
// the zoom (61 in all) after which the frame is compared.
constexpr float CAMERA_ANGLES[] = {0.0f, 0.37f, 61.5f, 150.25f};
constexpr int ZOOM_MOMENTS[] = {1, 15, 30, 45, 60};

struct LevelCase {
  std::size_t level;       // 1 to 10
  int side = WINDOW_SIZE;  // screen pixels the picture is drawn at
};

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << "level " << c.level << (c.level < LEVEL_COUNT ? " at rest and through its zoom" : " at rest");
  if (c.side != WINDOW_SIZE) *os << " at " << c.side << " pixels";
}

struct Comparison {
  long differing = 0;      // pixels that differ from the reference
  long off_the_edges = 0;  // of them, pixels whose reference neighbours all share their colour
};

// The worst frame over every case, printed at the end.
long worst_frame = 0;

class LevelPixels : public testing::TestWithParam<LevelCase> {
 protected:
  static void TearDownTestSuite() {
    std::printf("worst frame: %ld differing pixels (at most %ld allowed at 800 x 800)\n",
                worst_frame, MOST_DIFFERING);
  }

  Window window;
  GlCanvas reference{FramebufferEncoding::Probe, Shortcuts::None};
  GlCanvas game{FramebufferEncoding::Probe, Shortcuts::All};
  LevelsPhase phase;
  int side = WINDOW_SIZE;  // of the framebuffer drawn into
  std::optional<ScreenFramebuffer> screen;  // none: the window's

  void SetUp() override {
    side = GetParam().side;
    if (side == WINDOW_SIZE) return;
    screen.emplace(side, side);
    ASSERT_TRUE(screen->complete());
  }

  void begin_frame(GlCanvas& canvas) const {
    canvas.begin_frame({side, side},
                       {{WINDOW_SIZE, WINDOW_SIZE}, 0.0, 0.0, static_cast<double>(side) / WINDOW_SIZE});
  }

  std::vector<std::uint32_t> read_pixels() const {
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(side) * side);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  std::vector<std::uint32_t> draw_straightforward() {
    begin_frame(reference);
    reference.clear(CLEAR_COLOUR);
    const Transform camera = phase.level_transform(reference);
    for (const TilePass& pass : TILE_PASSES) {
      reference.triangle_list(Transform::identity(), pass.colour, [&](const TriangleSink& sink) {
        for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
          phase.collection.slot_at(depth).draw_tiles(pass.type, camera, sink);
        }
      });
    }
    const TileSet& layer = phase.collection.current();
    phase.ghosts.draw_trail([&](Vec2 point, Colour colour) {
      draw_polar_marker(reference, layer.radius_at(point.x), layer.angle_at(point.y), colour,
                        camera);
    });
    reference.fill_rect(Transform::identity(), 0, 0, WINDOW_SIZE, WINDOW_SIZE, TRANSPARENT);
    reference.end_frame();
    return read_pixels();
  }

  std::vector<std::uint32_t> draw_as_the_game() {
    phase.prepare(game);
    begin_frame(game);
    game.clear(CLEAR_COLOUR);
    phase.render(game, nullptr);
    game.fill_rect(Transform::identity(), 0, 0, WINDOW_SIZE, WINDOW_SIZE, TRANSPARENT);
    game.end_frame();
    return read_pixels();
  }

  // A trail that fans out behind the player.
  void move_player(PolarPoint position) {
    for (int i = 0; i < 60; ++i) {
      phase.player.position = {position.r + 0.05f * static_cast<float>(i % 7),
                               position.p - 0.1f * static_cast<float>(60 - i)};
      phase.ghosts.push({phase.player.position.r, phase.player.position.p});
    }
    phase.player.position = position;
  }

  Comparison compare(const std::vector<std::uint32_t>& expected,
                     const std::vector<std::uint32_t>& actual) const {
    Comparison result;
    const int size = side;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint32_t want = expected[static_cast<std::size_t>(y) * size + x];
        if (actual[static_cast<std::size_t>(y) * size + x] == want) continue;
        ++result.differing;
        bool beside_an_edge = false;
        for (int j = std::max(y - 1, 0); j <= std::min(y + 1, size - 1); ++j) {
          for (int i = std::max(x - 1, 0); i <= std::min(x + 1, size - 1); ++i) {
            beside_an_edge =
                beside_an_edge || expected[static_cast<std::size_t>(j) * size + i] != want;
          }
        }
        if (!beside_an_edge) ++result.off_the_edges;
      }
    }
    return result;
  }

  void expect_alike() {
    const std::vector<std::uint32_t> expected = draw_straightforward();
    const std::vector<std::uint32_t> actual = draw_as_the_game();
    const Comparison c = compare(expected, actual);
    EXPECT_EQ(c.off_the_edges, 0);
    // As many a window pixel as at 800 x 800.
    const double scale = static_cast<double>(side) / WINDOW_SIZE;
    EXPECT_LE(c.differing, static_cast<long>(MOST_DIFFERING * scale * scale));
    worst_frame = std::max(worst_frame, c.differing);
  }

  // Plays the zooms from level 1 to `level`, without drawing.
  void go_to(std::size_t level) {
    while (phase.collection.advanced + 1 < level) {
      phase.collection.start_zoom();
      while (phase.collection.zooming) phase.collection.update(DT);
    }
  }
};

TEST_P(LevelPixels, TheGamesFrameDiffersFromTheReferenceOnlyBesideEdges) {
  const std::size_t level = GetParam().level;
  go_to(level);
  ASSERT_EQ(phase.collection.current().tiles, TileSet::load(LEVELS[level - 1].file).tiles);
  for (float p : CAMERA_ANGLES) {
    SCOPED_TRACE(testing::Message() << "at rest, p " << p);
    move_player({20.0f, p});
    expect_alike();
  }
  if (level == LEVEL_COUNT) return;
  phase.collection.start_zoom();
  const int* next_moment = std::begin(ZOOM_MOMENTS);
  for (int update = 1; phase.collection.zooming; ++update) {
    phase.collection.update(DT);
    if (next_moment != std::end(ZOOM_MOMENTS) && update == *next_moment) {
      ++next_moment;
      SCOPED_TRACE(testing::Message() << "zoom update " << update);
      move_player({20.0f, 0.25f * static_cast<float>(update)});
      expect_alike();
    }
  }
  EXPECT_EQ(next_moment, std::end(ZOOM_MOMENTS));
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelPixels,
                         testing::Values(LevelCase{1}, LevelCase{2}, LevelCase{3}, LevelCase{4},
                                         LevelCase{5}, LevelCase{6}, LevelCase{7}, LevelCase{8},
                                         LevelCase{9}, LevelCase{10}),
    ReadableName());

// The first level and the last, drawn at a full HD and a 4K screen's height.
INSTANTIATE_TEST_SUITE_P(ScreenSizes, LevelPixels,
                         testing::Values(LevelCase{1, 1080}, LevelCase{10, 1080},
                                         LevelCase{1, 2160}, LevelCase{10, 2160}),
    ReadableName());

}  // namespace
