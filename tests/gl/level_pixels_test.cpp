// A levels frame as the game draws it (cached meshes with stacked cells cut
// whole, layers beyond the window left out, and the OpenGL canvas's shortcuts) gives exactly the pixels of the
// straightforward drawing (draw_tiles for every layer in each of the four
// passes, every call sent to GL as made), on the real levels: under several
// cameras, through a zoom and after the advance, and on levels 7 to 10. The
// trail and the transparent screen fade are drawn over the tiles as in every
// frame.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game.h"
#include "game/levels_phase.h"
#include "platform/gl_canvas.h"
#include "platform/window.h"
#include "player/player_ghosts.h"

namespace {

constexpr float DT = 1.0f / 120.0f;
constexpr Colour TRANSPARENT{0.314f, 0.314f, 0.314f, 0.0f};  // the screen fade at rest

class LevelPixels : public testing::Test {
 protected:
  Window window;
  GlCanvas reference{FramebufferEncoding::Probe, Shortcuts::None};
  GlCanvas game{FramebufferEncoding::Probe, Shortcuts::All};
  LevelsPhase phase;

  static std::vector<unsigned char> read_pixels() {
    std::vector<unsigned char> rgba(WINDOW_SIZE * WINDOW_SIZE * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WINDOW_SIZE, WINDOW_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  std::vector<unsigned char> draw_straightforward() {
    reference.begin_frame(WINDOW_SIZE, WINDOW_SIZE, WINDOW_SIZE, WINDOW_SIZE);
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

  std::vector<unsigned char> draw_as_the_game() {
    game.begin_frame(WINDOW_SIZE, WINDOW_SIZE, WINDOW_SIZE, WINDOW_SIZE);
    game.clear(CLEAR_COLOUR);
    phase.render(game, nullptr);
    game.fill_rect(Transform::identity(), 0, 0, WINDOW_SIZE, WINDOW_SIZE, TRANSPARENT);
    game.end_frame();
    return read_pixels();
  }

  // A trail that fans out behind the player.
  void move_player(PolarPoint position) {
    for (int i = 0; i < 60; ++i) {
      phase.player.position = {position.r + 0.05f * static_cast<float>(i % 7), position.p - 0.1f * static_cast<float>(60 - i)};
      phase.ghosts.push({phase.player.position.r, phase.player.position.p});
    }
    phase.player.position = position;
  }

  // Both drawings of the frame, pixel for pixel; and the game's sent fewer triangles.
  void expect_same_pixels() {
    const std::vector<unsigned char> expected = draw_straightforward();
    const long all_triangles = reference.triangles_drawn_last_frame();
    const std::vector<unsigned char> actual = draw_as_the_game();
    long differing = 0;
    for (std::size_t i = 0; i < expected.size(); i += 4) {
      if (std::memcmp(&expected[i], &actual[i], 4) != 0) ++differing;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_LT(game.triangles_drawn_last_frame(), all_triangles / 2);
    EXPECT_GT(game.triangles_drawn_last_frame(), 0);
  }
};

TEST_F(LevelPixels, GameDrawingMatchesTheStraightforwardOne) {
  for (float p : {0.0f, 0.37f, 61.5f, 150.25f}) {
    SCOPED_TRACE(p);
    move_player({20.0f, p});
    expect_same_pixels();
  }
  phase.collection.start_zoom();
  for (int update = 1; phase.collection.zooming; ++update) {
    phase.collection.update(DT);
    if (update == 1 || update == 25 || update == 50 || update == 58) {
      SCOPED_TRACE(update);
      move_player({20.0f, 0.25f * static_cast<float>(update)});
      expect_same_pixels();
    }
  }
  ASSERT_EQ(phase.collection.advanced, 1u);
  for (float p : {0.0f, 99.0f}) {
    SCOPED_TRACE(p);
    move_player({12.0f, p});
    expect_same_pixels();
  }
}

TEST_F(LevelPixels, GameDrawingMatchesTheStraightforwardOneOnTheLastLevels) {
  std::vector<std::string> files;
  for (std::size_t i = 6; i < LEVELS.size(); ++i) files.emplace_back(LEVELS[i].file);
  phase.collection = TileSetCollection(CollectionConfig{files, LEVEL_DEPTH_RADII});
  for (float p : {3.0f, 88.8f, 201.0f}) {
    SCOPED_TRACE(p);
    move_player({25.0f, p});
    expect_same_pixels();
  }
}

}  // namespace
