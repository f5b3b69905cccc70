// The whole game, title to title, again and again at full speed: the real Game
// and phases played by the committed replays (tests/support/cycle_driver.h),
// the real mixer on SDL's dummy driver with all seven effects, the real font,
// and a recording canvas drawing one update in sixty. At every phase switch
// only the new phase's textures and tile sets are alive; memory in use does
// not grow from a late cycle to the last.
//
// GLIMMERWELL_SOAK_CYCLES sets the number of cycles (default 12, about ten
// seconds; the long run by hand is 100). Memory is measured by glibc's
// allocator, so not under AddressSanitizer, which replaces it and is some
// forty times slower here: there the default is two cycles, for the counts.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "drawing/canvas.h"
#include "drawing/glyph_cache.h"
#include "recording_canvas.h"
#include "world/tile_set.h"
#include "../support/app_sounds.h"
#include "../support/cycle_driver.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MEMORY_MEASURED = false;
constexpr int DEFAULT_CYCLES = 2;
#else
constexpr bool MEMORY_MEASURED = true;
constexpr int DEFAULT_CYCLES = 12;
#endif

constexpr int UPDATES_PER_FRAME = 60;     // one frame drawn per second of game time
constexpr long UPDATE_LIMIT = 120L * 60 * 15;  // per cycle: a quarter of an hour of game time
// Memory may move by this much between the measured cycles (allocator noise).
constexpr long MAX_IN_USE_GROWTH = 64 * 1024;        // bytes
constexpr long MAX_RESIDENT_GROWTH = 1024 * 1024;    // bytes

int cycles_to_run() {
  const char* text = std::getenv("GLIMMERWELL_SOAK_CYCLES");
  const int n = text ? std::atoi(text) : DEFAULT_CYCLES;
  return n > 0 ? n : DEFAULT_CYCLES;
}

// The cycle whose end is the baseline: late enough that every cache has filled.
int baseline_cycle(int cycles) { return cycles >= 20 ? 10 : (cycles + 1) / 2; }

struct Memory {
  long in_use = 0;    // bytes handed out by malloc and not freed
  long resident = 0;  // bytes of the process in RAM
};

Memory memory_now() {
  Memory m;
  m.in_use = static_cast<long>(mallinfo2().uordblks);
  // Free heap pages go back to the system first, so that what stays resident is
  // what is held, whatever the tests run before this one left behind.
  malloc_trim(0);
  long pages = 0, resident_pages = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident_pages;
  m.resident = resident_pages * sysconf(_SC_PAGESIZE);
  return m;
}

struct Alive {
  long textures;
  long tile_sets;
  friend bool operator==(const Alive&, const Alive&) = default;
};

// What each phase holds: the title its two images, the levels their five
// layers, the end its heart; the intro nothing.
Alive expected_alive(const Game& game) {
  const auto& phase = game.phase->value;
  if (std::holds_alternative<TitlePhase>(phase)) return {2, 0};
  if (std::holds_alternative<LevelsPhase>(phase)) return {0, static_cast<long>(DEPTH_COUNT)};
  if (std::holds_alternative<EndPhase>(phase)) return {1, 0};
  return {0, 0};
}

const char* phase_name(const Game& game) {
  static constexpr const char* NAMES[] = {"title", "intro", "levels", "end"};
  return NAMES[game.phase->value.index()];
}

TEST(Soak, FullCyclesReleaseEveryPhaseAndKeepMemoryFlat) {
  const int cycles = cycles_to_run();
  const int baseline = baseline_cycle(cycles);
  const Alive before{live_count<Texture>(), live_count<TileSet>()};

  const AppSounds sounds;
  const std::unique_ptr<GlyphCache> glyphs =
      GlyphCache::open(std::string(GLIMMERWELL_SOURCE_DIR) + "/assets/fonts/FiraSans-Regular.ttf");
  ASSERT_NE(glyphs, nullptr);
  RecordingCanvas canvas;
  KeyMap keys;
  Game game;
  game.enter(keys, canvas);
  CycleDriver driver(game, keys, canvas);

  Memory at_baseline;
  Memory at_end;
  long switches_seen = 0;
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    const long cycle_start = driver.updates();
    // One cycle: the four switches title -> intro -> levels -> end -> title.
    const std::uint64_t target = game.switches + 4;
    while (game.switches < target && driver.updates() - cycle_start < UPDATE_LIMIT) {
      const std::uint64_t switches = game.switches;
      driver.step();
      if (game.switches != switches) {
        ++switches_seen;
        const Alive alive{live_count<Texture>() - before.textures, live_count<TileSet>() - before.tile_sets};
        const Alive expected = expected_alive(game);
        ASSERT_EQ(alive, expected) << "cycle " << cycle << ", after the switch to " << phase_name(game)
                                   << ": " << alive.textures << " textures and " << alive.tile_sets
                                   << " tile sets alive, expected " << expected.textures << " and "
                                   << expected.tile_sets;
      }
      if (driver.updates() % UPDATES_PER_FRAME == 0) {
        canvas.reset();
        game.render(canvas, glyphs.get());
      }
    }
    ASSERT_EQ(game.switches, target) << "cycle " << cycle << " did not come back to the title";
    if (cycle == baseline) at_baseline = memory_now();
    if (cycle == cycles) at_end = memory_now();
  }
  EXPECT_EQ(switches_seen, 4L * cycles);

  std::printf("soak: %d cycles, %ld updates; in use %ld -> %ld bytes, resident %ld -> %ld bytes "
              "(end of cycle %d -> cycle %d)\n",
              cycles, driver.updates(), at_baseline.in_use, at_end.in_use, at_baseline.resident,
              at_end.resident, baseline, cycles);
  if (MEMORY_MEASURED) {
    EXPECT_LE(at_end.in_use - at_baseline.in_use, MAX_IN_USE_GROWTH);
    EXPECT_LE(at_end.resident - at_baseline.resident, MAX_RESIDENT_GROWTH);
  }
}

}  // namespace
