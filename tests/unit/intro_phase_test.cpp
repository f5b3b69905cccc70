// The intro's line schedule, what Enter may and may not do, and its falling marker.
#include <gtest/gtest.h>

#include "drawing/glyph_cache.h"
#include "phase_driver.h"

namespace {

using Intro = PhaseDriver<IntroPhase>;

bool line_shown(const IntroPhase& p) { return p.line_visible; }
bool in_gap(const IntroPhase& p) { return !p.line_visible; }

TEST(IntroPhase, EnterRegistersReturnAndClearsTheGreyFromTheTitle) {
  Intro intro(ScreenFade{FADE_GREY});
  EXPECT_EQ(intro.keys.count(KEY_RETURN), 1u);
  EXPECT_EQ(intro.fade.colour, (Colour{0, 0, 0, 0}));
  EXPECT_FALSE(intro.fade.active);
}

TEST(IntroPhase, LinesFollowOneSecondGapsAndThreeSecondShowsWithoutKeys) {
  Intro intro;
  // A timer acts once it is strictly above its limit: 121 updates of 1/120 s.
  EXPECT_EQ(intro.run_until(line_shown), 121);
  EXPECT_EQ(intro.phase.line_index, 0u);
  EXPECT_EQ(intro.run_until(in_gap), 360);  // float seconds pass 3.0 on the 360th step
  EXPECT_EQ(intro.phase.line_index, 1u);
  // Four more lines, each after its gap, then the gap after the last line.
  intro.run_until([](const IntroPhase& p) { return p.finished; });
  EXPECT_EQ(intro.phase.line_index, 5u);
  EXPECT_NEAR(intro.updates / 120.0, 21.0, 0.1);
  EXPECT_TRUE(intro.fade.active);
  EXPECT_EQ(intro.fade.to, FADE_GREY);
  EXPECT_FLOAT_EQ(intro.fade.duration, 2.0f);
}

TEST(IntroPhase, EnterDuringAGapDoesNothing) {
  Intro intro;
  for (int i = 0; i < 60; ++i) intro.step();
  intro.press(KEY_RETURN);
  intro.step();
  intro.release(KEY_RETURN);
  EXPECT_EQ(intro.run_until(line_shown), 60);  // still the full one-second gap
  EXPECT_EQ(intro.phase.line_index, 0u);
}

TEST(IntroPhase, HoldingEnterEndsOneLineOnly) {
  Intro intro;
  intro.run_until(line_shown);
  intro.press(KEY_RETURN);
  intro.step();  // Pressed: the line ends
  EXPECT_FALSE(intro.phase.line_visible);
  EXPECT_EQ(intro.phase.line_index, 1u);
  intro.run_until(line_shown);
  const int shown = intro.run_until(in_gap);  // Held all along: no effect
  EXPECT_EQ(shown, 360);
  EXPECT_EQ(intro.phase.line_index, 2u);
}

TEST(IntroPhase, EnterAsEachLineShowsStillLeavesSixOneSecondGaps) {
  Intro intro;
  while (!intro.phase.finished) {
    intro.run_until(line_shown);
    if (intro.phase.finished) break;
    intro.press(KEY_RETURN);
    intro.step();
    intro.release(KEY_RETURN);
    intro.run_until([](const IntroPhase& p) { return p.line_visible || p.finished; });
  }
  EXPECT_EQ(intro.phase.line_index, 5u);
  // Six gaps of 121 updates, and one update per line that Enter ended.
  EXPECT_EQ(intro.updates, 6 * 121 + 5);
}

TEST(IntroPhase, EnterAfterTheLastLineChangesNothing) {
  Intro intro;
  intro.run_until([](const IntroPhase& p) { return p.finished; });
  const ScreenFade before = intro.fade;
  intro.press(KEY_RETURN);
  intro.step();
  EXPECT_TRUE(intro.phase.finished);
  EXPECT_EQ(intro.phase.line_index, 5u);
  EXPECT_TRUE(intro.fade.active);
  EXPECT_GT(intro.fade.progress, before.progress);  // the fade just runs on
}

TEST(IntroPhase, MarkerFallsAndWrapsFromBelowTheWindowToAboveIt) {
  Intro intro;
  intro.step();
  EXPECT_FLOAT_EQ(intro.phase.marker_position.y, -0.55f + 0.3f / 120.0f);
  EXPECT_EQ(intro.phase.ghosts.newest, intro.phase.marker_position);
  float last = intro.phase.marker_position.y;
  int wrap_at = 0;
  for (int i = 2; i < 2000 && wrap_at == 0; ++i) {
    intro.step();
    if (intro.phase.marker_position.y < last) wrap_at = i;
    last = intro.phase.marker_position.y;
  }
  EXPECT_EQ(last, -INTRO_MARKER_WRAP);  // the overshoot is dropped
  // From -0.55 to past 0.65 at 0.3 units a second: a little over four seconds.
  EXPECT_NEAR(wrap_at / 120.0, 4.0, 0.02);
}

TEST(IntroPhase, RenderCentresTheLineOnBaseline400AndDrawsTheMarkerAfterIt) {
  Intro intro;
  auto glyphs = GlyphCache::open("assets/fonts/FiraSans-Regular.ttf");
  ASSERT_TRUE(glyphs);
  intro.run_until(line_shown);
  intro.canvas.reset();
  intro.phase.render(intro.canvas, glyphs.get());
  const auto glyph_calls = intro.canvas.calls_of<GlyphCall>();
  ASSERT_FALSE(glyph_calls.empty());
  const auto triangles = intro.canvas.calls_of<TriangleListCall>();
  ASSERT_EQ(triangles.size(), 1u + GHOST_COUNT);
  // The text comes first, so the marker passes over it.
  EXPECT_TRUE(std::holds_alternative<GlyphCall>(intro.canvas.calls.front()));
  // The marker's apex, in window pixels: the window centre plus its position times 800.
  const Vec2 apex = triangles.front()->batches.at(0).at(0);
  EXPECT_NEAR(apex.x, 400.0f, 1e-3f);
  EXPECT_NEAR(apex.y, 400.0f + intro.phase.marker_position.y * 800.0f, 1e-3f);
}

}  // namespace
