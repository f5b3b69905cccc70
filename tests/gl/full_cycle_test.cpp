// The whole game, title to title, on the real Game with its real phases, the
// key-state map, the mixer on the dummy driver and the OpenGL canvas on the
// game's own window (SDL's offscreen driver): Enter on the title, Enter as
// each intro line shows, the ten committed replays, no input in the end. It
// checks the order of the phases, the durations they fix, and a few pixels.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "drawing/glyph_cache.h"
#include "game/game.h"
#include "platform/gl_canvas.h"
#include "platform/window.h"
#include "../support/app_sounds.h"
#include "../support/cycle_driver.h"

namespace {

using Rgb = std::array<int, 3>;

class FullCycle : public testing::Test {
 protected:
  Window window;
  AppSounds sounds;
  GlCanvas canvas;
  std::unique_ptr<GlyphCache> glyphs = GlyphCache::open("assets/fonts/FiraSans-Regular.ttf");
  KeyMap keys;
  Game game;
  CycleDriver driver{game, keys, canvas};

  void SetUp() override { game.enter(keys, canvas); }

  void draw() {
    canvas.begin_frame({800, 800}, {{800.0, 800.0}});
    game.render(canvas, glyphs.get());
    canvas.end_frame();
  }
  // A pixel of the frame just drawn, in window coordinates (y down).
  Rgb pixel(int x, int y) {
    unsigned char rgba[4] = {};
    glReadPixels(x, 799 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }
  // Whether the w x h block at (x, y) holds a pixel of colour `rgb`.
  bool any_pixel(int x, int y, int w, int h, Rgb rgb) {
    std::vector<unsigned char> block(static_cast<std::size_t>(w * h * 4));
    glReadPixels(x, 800 - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    for (std::size_t i = 0; i < block.size(); i += 4) {
      if (Rgb{block[i], block[i + 1], block[i + 2]} == rgb) return true;
    }
    return false;
  }
  // Updates until `done` holds; returns how many it took.
  template <typename Done>
  int run_until(Done done, int limit = 120 * 60 * 30) {
    int n = 0;
    while (!done() && n < limit) {
      driver.step();
      ++n;
      if (n % 600 == 0) draw();  // a frame now and then: software GL is slow
    }
    return n;
  }
  const IntroPhase& intro() const { return std::get<IntroPhase>(game.phase->value); }
  const EndPhase& end() const { return std::get<EndPhase>(game.phase->value); }
};

constexpr Rgb GREY{80, 80, 80};
constexpr Rgb TEXT{249, 249, 249};

TEST_F(FullCycle, TitleIntroTenLevelsEndAndTitleAgain) {
  ASSERT_TRUE(glyphs);
  draw();
  EXPECT_EQ(pixel(5, 5), GREY);
  EXPECT_TRUE(any_pixel(200, 475, 400, 60, TEXT)) << "the press-enter image shows at start";

  // Title: Enter, then the one-second fade.
  const int title_updates = run_until([&] { return driver.in_intro(); });
  EXPECT_NEAR(title_updates, 122, 1);

  // Intro: Enter as each line shows still leaves six one-second gaps.
  std::vector<int> gaps;
  int gap = 0;
  bool was_visible = false;
  while (driver.in_intro() && !intro().finished) {
    driver.step();
    ++gap;
    if (!driver.in_intro()) break;
    if (intro().line_visible && !was_visible) {
      gaps.push_back(gap);
      if (gaps.size() == 1) {
        draw();  // the first line, centred on baseline 400, and the falling marker
        EXPECT_TRUE(any_pixel(250, 380, 300, 20, TEXT)) << "the first line";
      }
    }
    if (!intro().line_visible && was_visible) gap = 0;
    was_visible = intro().line_visible;
  }
  gaps.push_back(gap);
  EXPECT_EQ(gaps, std::vector<int>(6, 121));
  EXPECT_NEAR(run_until([&] { return driver.in_levels(); }) / 120.0, 2.0, 2 / 120.0);

  // Level 1 at its start: light-blue ground, the orange marker above the centre.
  draw();
  const auto& levels = std::get<LevelsPhase>(game.phase->value);
  const float radius = levels.collection.current().radius_at(START_POSITION.r);
  const int apex_y = static_cast<int>(400.0f - radius * 800.0f);
  EXPECT_EQ(pixel(400, apex_y - 6), (Rgb{255, 158, 15}));
  EXPECT_EQ(pixel(400, apex_y + 6), (Rgb{60, 160, 208}));

  // The ten levels through their replays.
  run_until([&] { return driver.in_end(); });
  ASSERT_TRUE(driver.in_end());
  EXPECT_EQ(game.fade.colour, (Colour{0.314f, 0.314f, 0.314f, 1.0f}));

  // End: 3.75 s of flashes, 39 s of entries without drift, a 4 s fade, no input.
  const int flashes = run_until([&] { return !end().flashing; });
  EXPECT_NEAR(flashes / 120.0, 3.75, 6 / 120.0);
  const int entries = run_until([&] { return end().finished; });
  EXPECT_EQ(entries, 39 * 120);
  const int fade = run_until([&] { return driver.in_title(); });
  EXPECT_NEAR(fade / 120.0, 4.0, 2 / 120.0);

  // Back on the title, shown at once with the press-enter image.
  EXPECT_EQ(game.switches, 4u);
  draw();
  EXPECT_EQ(pixel(5, 5), GREY);
  EXPECT_TRUE(any_pixel(200, 475, 400, 60, TEXT)) << "the press-enter image shows again";
}

}  // namespace
