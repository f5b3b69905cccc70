// Player::update on a level-sized layer, with a scripted run-and-jump input:
// runs right for two seconds and back left for two, jumping once a second, so
// it lands, meets walls, climbs onto platforms and falls off them. The real
// sound system runs on the dummy driver and plays the jump effect.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/keys.h"
#include "platform/sound_system.h"
#include "player/player.h"

namespace {

constexpr float DT = 1.0f / 120.0f;
constexpr std::size_t NUM_R = 32;
constexpr std::size_t NUM_P = 210;
constexpr std::size_t FLOOR_RING = 19;
constexpr int UPDATES_PER_SECOND = 120;
constexpr int CYCLE_UPDATES = 4 * UPDATES_PER_SECOND;  // right, then left
constexpr int JUMP_HOLD_UPDATES = 30;

TileSet level_layer() {
  TileSet tiles = TileSet::with_size(NUM_R, NUM_P);
  for (std::size_t p = 0; p < NUM_P; ++p) tiles.set_tile_type(FLOOR_RING, p, TileType::Ground);
  // The script keeps the player between p = 0 and about p = 16.
  tiles.set_tile_type(FLOOR_RING + 1, 9, TileType::Ground);  // a wall two rings high
  tiles.set_tile_type(FLOOR_RING + 2, 9, TileType::Ground);
  for (std::size_t p = 2; p < 6; ++p) tiles.set_tile_type(FLOOR_RING + 3, p, TileType::Ground);
  for (std::size_t p = 13; p < 16; ++p) tiles.set_tile_type(FLOOR_RING + 3, p, TileType::Checkpoint);
  return tiles;
}

void BM_PlayerUpdate(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  start_sound_system(SOUND_CHANNELS);
  bind_sound(Sound::Jump, std::string(GLIMMERWELL_SOURCE_DIR) + "/assets/audio/jump.mp3");

  const TileSet tiles = level_layer();
  const PlayerSettings settings{};
  Player player({FLOOR_RING + 1.01f, 0.5f}, settings);
  KeyMap keys;
  for (KeyCode key : {settings.key_left, settings.key_right, settings.key_jump})
    register_key(keys, key, KeyState::Up);

  int tick = 0;
  for (auto _ : state) {
    const int t = tick % CYCLE_UPDATES;
    if (t == 0) handle_key(keys, settings.key_right, true);
    if (t == CYCLE_UPDATES / 2) {
      handle_key(keys, settings.key_right, false);
      handle_key(keys, settings.key_left, true);
    }
    if (t == CYCLE_UPDATES - 1) handle_key(keys, settings.key_left, false);
    if (t % UPDATES_PER_SECOND == 0) handle_key(keys, settings.key_jump, true);
    if (t % UPDATES_PER_SECOND == JUMP_HOLD_UPDATES) handle_key(keys, settings.key_jump, false);

    benchmark::DoNotOptimize(player.update(DT, keys, tiles));
    age_keys(keys);
    ++tick;
  }
  state.SetItemsProcessed(state.iterations());
  stop_sound_system();
}
BENCHMARK(BM_PlayerUpdate);

}  // namespace
