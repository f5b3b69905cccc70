// The committed replays played through the real levels phase, level after
// level: real collection, player and key-state map, the effects recorded.
#include <gtest/gtest.h>

#include <algorithm>

#include "recording_canvas.h"
#include "../support/cycle_driver.h"
#include "../support/sound_recorder.h"

namespace {

TEST(LevelsReplay, EveryLevelIsFinishedAndTheEndFollowsTheTenth) {
  SoundRecorder sounds;
  RecordingCanvas canvas;
  KeyMap keys;
  Game game;
  game.phase = std::make_unique<Phase>(Phase{LevelsPhase()});
  game.enter(keys, canvas);
  CycleDriver driver(game, keys, canvas);

  const auto levels = [&]() -> const LevelsPhase& { return std::get<LevelsPhase>(game.phase->value); };
  std::size_t level = 0;
  constexpr long LIMIT = 120L * 60 * 20;  // twenty minutes of play
  while (driver.in_levels() && driver.updates() < LIMIT) {
    driver.step();
    if (!driver.in_levels()) break;
    if (levels().level != level) {
      ++level;
      ASSERT_EQ(levels().level, level) << "one goal at a time";
      if (level < LEVEL_COUNT) {
        // The zoom ends 61 updates after the goal, with the next level current.
        const TileSet next = TileSet::load(LEVELS[level].file);
        for (int i = 0; i < 61; ++i) driver.step();
        EXPECT_FALSE(levels().collection.zooming);
        EXPECT_EQ(levels().collection.current().tiles, next.tiles) << "level " << level + 1;
      } else {
        EXPECT_TRUE(levels().finished);
        EXPECT_TRUE(game.fade.active);
      }
    }
  }
  EXPECT_EQ(level, LEVEL_COUNT);
  ASSERT_TRUE(driver.in_end());
  EXPECT_EQ(game.fade.colour, FADE_GREY);  // the end starts from the opaque grey
  // Every goal plays the zoom, the tenth's included.
  EXPECT_EQ(std::ranges::count(sounds.take(), Sound::Zoom), static_cast<long>(LEVEL_COUNT));
}

}  // namespace
