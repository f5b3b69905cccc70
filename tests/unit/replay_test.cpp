// Replays: the committed route of every level reaches its goal when played
// through the real player, tile set, key-state map and mixer; the replay text
// format; and the level rules the routes are played under.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "level_run.h"
#include "platform/sound_system.h"
#include "replay.h"
#include "world/tile_set.h"

namespace {

// A route must reach its goal within this many updates after its last key event.
constexpr std::uint32_t GRACE_UPDATES = 10 * 120;

class ReplayTest : public testing::Test {
 protected:
  // The sound system is started once for the suite.
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    start_sound_system(SOUND_CHANNELS);
    bind_sound(Sound::Jump, std::string(GLIMMERWELL_SOURCE_DIR) + "/assets/audio/jump.mp3");
  }
  static void TearDownTestSuite() { stop_sound_system(); }

  void SetUp() override {
    for (KeyCode key : {KEY_LEFT, KEY_RIGHT, KEY_SPACE}) register_key(keys, key, KeyState::Up);
  }

  KeyMap keys;
};

std::string level_name(int number) {
  char name[32];  // room for any int, so the compiler sees no truncation
  std::snprintf(name, sizeof name, "level_%02d", number);
  return name;
}

std::vector<ReplayEvent> parsed(std::string_view text) {
  std::vector<ReplayEvent> events;
  std::string error;
  EXPECT_TRUE(parse_replay(text, events, error)) << error;
  return events;
}

}  // namespace

TEST_F(ReplayTest, EveryLevelsReplayReachesItsGoal) {
  for (int n = 1; n <= static_cast<int>(LEVEL_COUNT); ++n) {
    SCOPED_TRACE(level_name(n));
    const TileSet tiles = TileSet::load(level_name(n) + ".png");
    const std::vector<ReplayEvent> events =
        load_replay(std::string(GLIMMERWELL_SOURCE_DIR) + "/tests/replays/" + level_name(n) + ".txt");
    ASSERT_FALSE(events.empty());
    KeyMap level_keys = keys;
    LevelRun run;
    ReplayCursor cursor{&events};
    const std::uint32_t limit = events.back().update + GRACE_UPDATES;
    for (std::uint32_t update = 0; update < limit && !run.goal_reached; ++update) {
      cursor.feed(update, level_keys);
      run.step(LEVEL_RUN_DT, level_keys, tiles);
      age_keys(level_keys);
    }
    EXPECT_TRUE(run.goal_reached);
    EXPECT_TRUE(cursor.done());
  }
}

TEST_F(ReplayTest, EventsReachTheKeyMapBeforeTheirUpdate) {
  const std::vector<ReplayEvent> events = parsed("2 down space\n3 up space\n3 down right\n");
  ReplayCursor cursor{&events};
  const KeyState expected[][2] = {
      // space, right: as the update sees them
      {KeyState::Up, KeyState::Up},
      {KeyState::Up, KeyState::Up},
      {KeyState::Pressed, KeyState::Up},
      {KeyState::Released, KeyState::Pressed},
      {KeyState::Up, KeyState::Held},
  };
  for (std::uint32_t update = 0; update < std::size(expected); ++update) {
    cursor.feed(update, keys);
    EXPECT_EQ(key_state(keys, KEY_SPACE), expected[update][0]) << "update " << update;
    EXPECT_EQ(key_state(keys, KEY_RIGHT), expected[update][1]) << "update " << update;
    age_keys(keys);
  }
  EXPECT_TRUE(cursor.done());
}

TEST(ReplayText, CommentsAndEmptyLinesAreSkippedAndFormattingRoundTrips) {
  const std::vector<ReplayEvent> events = {
      {24, KEY_RIGHT, true}, {24, KEY_SPACE, true}, {60, KEY_SPACE, false}, {61, KEY_LEFT, true}};
  const std::string text = format_replay(events, "level_01\nsecond line");
  EXPECT_EQ(text,
            "# level_01\n# second line\n24 down right\n24 down space\n60 up space\n61 down left\n");
  EXPECT_EQ(parsed(text), events);
  EXPECT_EQ(parsed("\n# only a comment\n\n"), std::vector<ReplayEvent>{});
}

TEST(ReplayText, MalformedLinesAreRefusedWithTheLineNamed) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"1 down jump\n", "line 1 is not '<update> <down|up> <left|right|space>'"},
      {"# c\n1 press left\n", "line 2 is not '<update> <down|up> <left|right|space>'"},
      {"-1 down left\n", "line 1 is not '<update> <down|up> <left|right|space>'"},
      {"1x down left\n", "line 1 is not '<update> <down|up> <left|right|space>'"},
      {"1 down left extra\n", "line 1 is not '<update> <down|up> <left|right|space>'"},
      {"5 down left\n4 up left\n", "line 2 goes back in time"},
  };
  for (const Case& c : cases) {
    std::vector<ReplayEvent> events;
    std::string error;
    EXPECT_FALSE(parse_replay(c.text, events, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// The player enters at (20, 0) standing on cell (19, 0); what that cell is decides
// the first update's outcome under the levels phase's rules.
TEST(LevelRun, TheCellUnderTheStartDecidesTheFirstUpdate) {
  struct Case {
    TileType under_start;
    bool respawning;
    bool checkpoint_set;
    bool goal_reached;
  };
  const Case cases[] = {
      {TileType::Ground, false, false, false},
      {TileType::Deadly, true, false, false},
      {TileType::Checkpoint, false, true, false},
      {TileType::Goal, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.under_start));
    TileSet tiles = TileSet::with_size(24, 40);
    tiles.set_tile_type(19, 0, c.under_start);
    KeyMap keys;
    LevelRun run;
    run.step(LEVEL_RUN_DT, keys, tiles);
    EXPECT_EQ(run.player.respawning, c.respawning);
    EXPECT_EQ(run.deaths, c.respawning ? 1u : 0u);
    EXPECT_EQ(run.checkpoint_set, c.checkpoint_set);
    EXPECT_EQ(run.goal_reached, c.goal_reached);
    if (c.respawning) {
      EXPECT_EQ(run.player.respawn_to, START_POSITION);
    }
    if (c.checkpoint_set) {
      EXPECT_EQ(run.checkpoint, (CheckpointCell{19, 0}));
    }
  }
}

// A death glides the player to the levels phase's respawn point: above the
// middle of the stored checkpoint cell, or the start.
TEST(LevelRun, DeathsGlideToTheStoredCheckpointOrTheStart) {
  struct Case {
    bool checkpoint_set;
    CheckpointCell checkpoint;
    PolarPoint glide_to;
  };
  const Case cases[] = {
      {false, {}, {20.0f, 0.0f}},
      {true, {5, 12}, {6.5f, 12.5f}},
      {true, {0, 39}, {1.5f, 39.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checkpoint_set ? "with a checkpoint" : "without a checkpoint");
    TileSet tiles = TileSet::with_size(24, 40);
    tiles.set_tile_type(19, 0, TileType::Deadly);  // under the start
    KeyMap keys;
    LevelRun run;
    run.checkpoint_set = c.checkpoint_set;
    run.checkpoint = c.checkpoint;
    run.step(LEVEL_RUN_DT, keys, tiles);
    ASSERT_TRUE(run.player.respawning);
    EXPECT_EQ(run.player.respawn_to, c.glide_to);
    EXPECT_EQ(run.player.respawn_to, respawn_point(c.checkpoint_set, c.checkpoint));
  }
}
