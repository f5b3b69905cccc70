// The player's update: jump timing and its latches, support, events, the
// respawn glide, and the jump sound played through the real mixer.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sound_system.h"
#include "player/player.h"
#include "../support/readable_name.h"

namespace {

constexpr float DT = 1.0f / 120.0f;
const PlayerSettings SETTINGS{};  // the levels phase's values

// Every play of an effect ends exactly once, by itself or when halted.
std::atomic<int> finished_plays{0};
void count_finished(int /*channel*/) { ++finished_plays; }

// The app's loop around one player: keys change between updates and are aged
// after each one. The real sound system runs on the dummy driver, started once
// per suite; each test starts with no effect playing and none counted.
class PlayerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    start_sound_system(SOUND_CHANNELS);
    bind_sound(Sound::Jump, std::string(GLIMMERWELL_SOURCE_DIR) + "/assets/audio/jump.mp3");
  }
  static void TearDownTestSuite() { stop_sound_system(); }

  void SetUp() override {
    Mix_HaltChannel(-1);
    finished_plays = 0;
    Mix_ChannelFinished(count_finished);
    for (KeyCode key : {SETTINGS.key_left, SETTINGS.key_right, SETTINGS.key_jump})
      register_key(keys, key, KeyState::Up);
  }
  void TearDown() override {
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
  }

  // A layer of 32 rings by 20 cells with a floor in ring 4 all the way round.
  static TileSet floored_layer() {
    TileSet tiles = TileSet::with_size(32, 20);
    for (std::size_t p = 0; p < 20; ++p) tiles.set_tile_type(4, p, TileType::Ground);
    return tiles;
  }

  void down(KeyCode key) { handle_key(keys, key, true); }
  void up(KeyCode key) { handle_key(keys, key, false); }
  PlayerEvent step() {
    const PlayerEvent event = player.update(DT, keys, tiles);
    age_keys(keys);
    return event;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  int plays() {
    Mix_HaltChannel(-1);
    return finished_plays;
  }

  KeyMap keys;
  TileSet tiles = floored_layer();
  Player player{{5.01f, 10.5f}, SETTINGS};
};

TEST_F(PlayerTest, AHeldJumpRisesFor41UpdatesAndEndsInThe42nd) {
  down(KEY_SPACE);
  for (int update = 1; update <= 42; ++update) {
    step();
    SCOPED_TRACE(update);
    EXPECT_EQ(player.velocity.v_r, update <= 41 ? SETTINGS.jump_speed : -SETTINGS.fall_speed);
  }
  EXPECT_EQ(player.jump_time, 0.0f);
  EXPECT_EQ(player.jump_cooldown, SETTINGS.jump_cooldown_time);
}

TEST_F(PlayerTest, APressAndReleaseBetweenUpdatesStartsNoJump) {
  down(KEY_SPACE);
  up(KEY_SPACE);
  step();
  EXPECT_EQ(player.velocity.v_r, 0.0f);
  EXPECT_EQ(player.jump_time, 0.0f);
  EXPECT_EQ(plays(), 0);
}

TEST_F(PlayerTest, AReleaseEndsTheJumpWithTheCooldown) {
  down(KEY_SPACE);
  steps(5);
  up(KEY_SPACE);
  step();
  EXPECT_EQ(player.jump_time, 0.0f);
  EXPECT_EQ(player.jump_cooldown, SETTINGS.jump_cooldown_time);
  EXPECT_EQ(player.velocity.v_r, -SETTINGS.fall_speed);
}

// One press, held through the whole jump and the landing: one jump, one sound.
// Only a new press jumps (and sounds) again.
TEST_F(PlayerTest, HoldingThroughALandingNeitherJumpsNorSoundsAgain) {
  down(KEY_SPACE);
  int rising_updates = 0;
  for (int update = 0; update < 200; ++update) {
    step();
    if (player.velocity.v_r > 0.0f) ++rising_updates;
  }
  EXPECT_EQ(rising_updates, 41);
  EXPECT_TRUE(player.supported);
  EXPECT_EQ(plays(), 1);

  up(KEY_SPACE);
  steps(2);  // Released, then Up: only an update that sees it Up re-arms the jump
  down(KEY_SPACE);
  step();
  EXPECT_EQ(player.velocity.v_r, SETTINGS.jump_speed);
  EXPECT_EQ(plays(), 2);
}

// The ledge ends at cell 10; the player runs off it and is in the air.
TEST_F(PlayerTest, AfterWalkingOffAnEdgeOneJumpIsLeft) {
  tiles = TileSet::with_size(32, 20);
  for (std::size_t p = 0; p < 10; ++p) tiles.set_tile_type(24, p, TileType::Ground);
  player = Player({25.01f, 9.5f}, SETTINGS);
  down(KEY_RIGHT);
  for (int update = 0; update < 20 && (update == 0 || player.supported); ++update) step();
  ASSERT_FALSE(player.supported);
  up(KEY_RIGHT);

  down(KEY_SPACE);
  step();
  EXPECT_EQ(player.velocity.v_r, SETTINGS.jump_speed);
  up(KEY_SPACE);
  steps(20);  // the jump has ended and its cooldown is over

  down(KEY_SPACE);
  step();
  EXPECT_EQ(player.velocity.v_r, -SETTINGS.fall_speed);
}

TEST_F(PlayerTest, TheInnermostRingAlwaysCarries) {
  tiles = TileSet::with_size(32, 20);
  player = Player({0.5f, 3.5f}, SETTINGS);
  step();
  EXPECT_TRUE(player.supported);
  EXPECT_EQ(player.position, (PolarPoint{0.5f, 3.5f}));
}

struct SupportCase {
  float height;  // of the feet above the floor, a tile in ring 0
  TileType below;
  bool supported;
};

const char* const TILE_TYPE_NAMES[] = {"Empty", "Ground", "Deadly", "Checkpoint", "Goal"};

void PrintTo(const SupportCase& c, std::ostream* os) {
  *os << c.height << " above " << TILE_TYPE_NAMES[static_cast<int>(c.below)];
}

class SupportTest : public PlayerTest, public testing::WithParamInterface<SupportCase> {};

TEST_P(SupportTest, OnlyGroundAndCheckpointsWithinTheTolerance) {
  const SupportCase& c = GetParam();
  tiles = TileSet::with_size(32, 20);
  tiles.set_tile_type(0, 7, c.below);
  player = Player({1.0f + c.height, 7.5f}, SETTINGS);
  step();
  EXPECT_EQ(player.supported, c.supported);
}

INSTANTIATE_TEST_SUITE_P(Player, SupportTest,
                         testing::Values(SupportCase{0.09f, TileType::Ground, true},
                                         SupportCase{0.1f, TileType::Ground, false},
                                         SupportCase{0.09f, TileType::Checkpoint, true},
                                         SupportCase{0.09f, TileType::Deadly, false},
                                         SupportCase{0.09f, TileType::Goal, false}),
                         ReadableName());

struct StandingCase {
  TileType below;
  PlayerEvent event;
};

void PrintTo(const StandingCase& c, std::ostream* os) {
  *os << "on " << TILE_TYPE_NAMES[static_cast<int>(c.below)];
}

class StandingTest : public PlayerTest, public testing::WithParamInterface<StandingCase> {};

TEST_P(StandingTest, TheTileUnderfootReports) {
  tiles = TileSet::with_size(32, 20);
  tiles.set_tile_type(4, 7, GetParam().below);
  player = Player({5.01f, 7.5f}, SETTINGS);
  EXPECT_EQ(step(), GetParam().event);
}

INSTANTIATE_TEST_SUITE_P(
    Player, StandingTest,
    testing::Values(StandingCase{TileType::Ground, {}},
                    StandingCase{TileType::Deadly, {PlayerEventKind::Died}},
                    StandingCase{TileType::Goal, {PlayerEventKind::GoalReached}},
                    StandingCase{TileType::Checkpoint, {PlayerEventKind::CheckpointReached, 4, 7}}),
    ReadableName());

// The glide crosses a layer full of deadly tiles with every key down, and
// lands exactly on a target that a plain interpolation would miss by a hair.
TEST_F(PlayerTest, TheRespawnGlideIgnoresKeysAndTilesAndEndsOnItsTarget) {
  tiles = TileSet::with_size(32, 20);
  for (std::size_t r = 0; r < 32; ++r)
    for (std::size_t p = 0; p < 20; ++p) tiles.set_tile_type(r, p, TileType::Deadly);
  player = Player({33.7f, 123.4f}, SETTINGS);
  player.velocity = {0.0f, 7.5f};
  const PolarPoint target{2.9f, 0.1f};
  player.respawn_at(target);
  down(KEY_SPACE);
  down(KEY_LEFT);

  int updates = 0;
  while (player.respawning && updates < 100) {
    EXPECT_EQ(step(), PlayerEvent{});
    ++updates;
  }
  EXPECT_GE(updates, 60);
  EXPECT_LE(updates, 61);
  EXPECT_EQ(player.position, target);
  EXPECT_EQ(player.velocity, (PolarVelocity{0.0f, 7.5f}));
  EXPECT_EQ(player.jump_time, 0.0f);
  EXPECT_FALSE(player.jump_sound_played);
  EXPECT_EQ(plays(), 0);
}

}  // namespace
