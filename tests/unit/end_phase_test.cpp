// The end's flashes, its entry schedule without drift, its closing fade, that
// no key shortens any of it, and the shape of its texts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "drawing/glyph_cache.h"
#include "drawing/texture_file.h"
#include "phase_driver.h"

namespace {

using End = PhaseDriver<EndPhase>;

bool entries_running(const EndPhase& p) { return !p.flashing; }
bool finished(const EndPhase& p) { return p.finished; }

std::vector<std::size_t> line_lengths(const char* text) {
  std::vector<std::size_t> lengths;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) lengths.push_back(line.size());
  return lengths;
}

// Characters per line of each entry, as the end's layout was drawn for them;
// the date line of entry 9 is written out in full ("December 2026", 13).
TEST(EndPhase, EachEntryHasItsLinesAndLengths) {
  const std::vector<std::size_t> LENGTHS[] = {
      {25, 19}, {25, 19}, {27, 18}, {27, 18}, {}, {17, 24}, {17, 24},
      {},       {51},     {16, 13}, {39},     {}, {18},
  };
  for (std::size_t i = 0; i < END_ENTRIES.size(); ++i) {
    EXPECT_EQ(line_lengths(END_ENTRIES[i]), LENGTHS[i]) << "entry " << i << ": " << END_ENTRIES[i];
  }
}

// Entries shown twice in a row stay six seconds; the note on the remake says
// something of its own rather than repeating the credit's date.
TEST(EndPhase, PairsRepeatAndTheRemakeNoteDoesNotRepeatTheDate) {
  for (std::size_t i : {0u, 2u, 5u}) EXPECT_STREQ(END_ENTRIES[i], END_ENTRIES[i + 1]);
  const std::string credit = END_ENTRIES[9];
  const std::string date = credit.substr(credit.find('\n') + 1);
  EXPECT_EQ(std::string(END_ENTRIES[10]).find(date), std::string::npos);
}

TEST(EndPhase, EnterLoadsTheHeartAndLeavesTheInheritedGrey) {
  End end(ScreenFade{FADE_GREY});
  ASSERT_TRUE(end.phase.heart_image.loaded());
  EXPECT_EQ(end.fade.colour, FADE_GREY);
  EXPECT_FALSE(end.fade.active);
}

TEST(EndPhase, FlashesRunFromTheInheritedGreyThroughFiveColoursIn375Seconds) {
  End end(ScreenFade{FADE_GREY});
  end.step();
  EXPECT_EQ(end.fade.from, FADE_GREY);
  EXPECT_EQ(end.fade.to, FLASH_COLOURS[0]);
  std::vector<Colour> targets{end.fade.to};
  while (end.phase.flashing) {
    end.step();
    if (end.fade.to != targets.back()) targets.push_back(end.fade.to);
    // The marker waits at its far start point while the flashes run.
    EXPECT_EQ(end.phase.ghosts.newest, GHOST_START);
  }
  EXPECT_EQ(targets, std::vector<Colour>(FLASH_COLOURS.begin(), FLASH_COLOURS.end()));
  EXPECT_EQ(end.fade.colour, (Colour{0, 0, 0, 0}));
  EXPECT_NEAR(end.updates / 120.0, 3.75, 5 * 2 / 120.0);
}

TEST(EndPhase, ThirteenEntriesTakeThirtyNineSecondsWithoutDriftThenAFourSecondFade) {
  End end(ScreenFade{FADE_GREY});
  end.run_until(entries_running);
  const int entries = end.run_until(finished);
  EXPECT_EQ(entries, 39 * 120);
  EXPECT_TRUE(end.fade.active);
  EXPECT_FLOAT_EQ(end.fade.duration, END_FADE_TIME);
  EXPECT_EQ(end.fade.to, FADE_GREY);
  int fade = 0;
  PhaseSwitch next;
  while (!next) {
    next = end.step();
    ++fade;
  }
  EXPECT_NEAR(fade / 120.0, 4.0, 2 / 120.0);
  ASSERT_TRUE(next);
  EXPECT_TRUE(std::holds_alternative<TitlePhase>(next->value));
}

TEST(EndPhase, NoKeyShortensAnything) {
  End quiet(ScreenFade{FADE_GREY});
  End pressed(ScreenFade{FADE_GREY});
  for (KeyCode key : {KEY_RETURN, KEY_SPACE, KEY_LEFT, KEY_RIGHT}) {
    register_key(pressed.keys, key, KeyState::Up);
  }
  for (int i = 0; i < 120 * 10; ++i) {
    for (KeyCode key : {KEY_RETURN, KEY_SPACE, KEY_LEFT, KEY_RIGHT}) pressed.press(key);
    quiet.step();
    pressed.step();
    for (KeyCode key : {KEY_RETURN, KEY_SPACE, KEY_LEFT, KEY_RIGHT}) pressed.release(key);
  }
  EXPECT_EQ(pressed.phase.entry_index, quiet.phase.entry_index);
  EXPECT_EQ(pressed.phase.entry_timer, quiet.phase.entry_timer);
  EXPECT_EQ(pressed.fade.colour, quiet.fade.colour);
}

TEST(EndPhase, MarkerCirclesTheCentreAt200PixelsAndEntriesSitBelowTheHeart) {
  End end(ScreenFade{FADE_GREY});
  end.run_until(entries_running);
  for (int i = 0; i < 60; ++i) end.step();
  auto glyphs = GlyphCache::open("assets/fonts/FiraSans-Regular.ttf");
  ASSERT_TRUE(glyphs);
  end.canvas.reset();
  end.phase.render(end.canvas, glyphs.get());

  const auto images = end.canvas.calls_of<ImageCall>();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_DOUBLE_EQ(images[0]->x, 400.0 - end.phase.heart_image.width() / 2.0);
  EXPECT_DOUBLE_EQ(images[0]->y, 400.0 - end.phase.heart_image.height() / 2.0);

  // Entry 0 has two lines, on baselines 650 and 680: glyph tops lie above them.
  const auto glyph_calls = end.canvas.calls_of<GlyphCall>();
  ASSERT_FALSE(glyph_calls.empty());
  double lowest = 0;
  for (const GlyphCall* g : glyph_calls) lowest = std::max(lowest, g->y);
  EXPECT_GT(lowest, 650.0);
  EXPECT_LT(lowest, 680.0);

  const auto triangles = end.canvas.calls_of<TriangleListCall>();
  ASSERT_EQ(triangles.size(), 1u + GHOST_COUNT);
  const Vec2 apex = triangles.front()->batches.at(0).at(0);
  EXPECT_NEAR(std::hypot(apex.x - 400.0f, apex.y - 400.0f), 200.0f, 1e-2f);
}

}  // namespace
