// The window search of measure_levels on small levels made by hand, each
// built so that every jump that does not land where the route's lands dies:
// there the windows must be exactly the runs of presses and holds that a
// plain play of the level, from the start to its goal, lives through. And
// the summary of a level's jumps: empty windows and runs between checkpoints.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "jump_summary.h"
#include "jump_windows.h"
#include "steer_windows.h"
#include "level_run.h"
#include "muted_sound.h"
#include "plan_play.h"
#include "route_trace.h"

namespace {

constexpr std::size_t RINGS = 28;
constexpr std::size_t FLOOR = 19;  // the player enters standing on ring 19
constexpr std::size_t CELLS = 96;
constexpr std::size_t GOAL_CELL = 40;
constexpr std::uint32_t PLAY_UPDATES = 1200;

// Solid ground with a corridor seven rings high over ring 19 and a goal
// wall across it: wide enough for a whole held jump anywhere.
TileSet corridor() {
  TileSet tiles = TileSet::with_size(RINGS, CELLS);
  for (std::size_t r = 0; r < RINGS; ++r) {
    for (std::size_t p = 0; p < CELLS; ++p) {
      const bool open = r > FLOOR && r < RINGS - 1;
      tiles.set_tile_type(r, p, open ? (p == GOAL_CELL ? TileType::Goal : TileType::Empty) : TileType::Ground);
    }
  }
  return tiles;
}

void fill(TileSet& tiles, std::size_t r0, std::size_t r1, std::size_t p0, std::size_t p1, TileType type) {
  for (std::size_t r = r0; r <= r1; ++r) {
    for (std::size_t p = p0; p <= p1; ++p) tiles.set_tile_type(r, p, type);
  }
}

// Running right from the start, with one press of the jump key per (update, hold).
struct Jump {
  std::uint32_t at, hold;
};
std::vector<ReplayEvent> running_right(const std::vector<Jump>& jumps) {
  std::vector<ReplayEvent> events{{0, KEY_RIGHT, true}};
  for (const Jump& j : jumps) {
    events.push_back({j.at, KEY_SPACE, true});
    events.push_back({j.at + j.hold, KEY_SPACE, false});
  }
  by_update(events);
  return events;
}

// The plain play: the goal reached, no death on the way.
bool lives(const TileSet& tiles, const std::vector<ReplayEvent>& events) {
  const Trace trace = trace_plan(tiles, events, PLAY_UPDATES);
  return trace.reached_goal && trace.before.back().run.deaths == 0;
}

// The run of values around `from` for which `lives_with` holds, within
// [lowest, highest], and whether each end is a death (rather than a limit).
Window living_run(std::int64_t from, std::int64_t lowest, std::int64_t highest,
                  const std::function<bool(std::int64_t)>& lives_with) {
  Window w{from, from};
  while (w.lo > lowest && lives_with(w.lo - 1)) --w.lo;
  while (w.hi < highest && lives_with(w.hi + 1)) ++w.hi;
  w.death_below = w.lo > lowest;
  w.death_above = w.hi < highest;
  return w;
}

void expect_window(const Window& measured, const Window& played, const char* what) {
  EXPECT_EQ(measured.lo, played.lo) << what;
  EXPECT_EQ(measured.hi, played.hi) << what;
  EXPECT_EQ(measured.death_below, played.death_below) << what;
  EXPECT_EQ(measured.death_above, played.death_above) << what;
}

// The update in which the jump of the press at `at` starts, in a plain play.
std::uint32_t jump_start(const TileSet& tiles, const std::vector<ReplayEvent>& events, std::uint32_t at) {
  const Trace trace = trace_plan(tiles, events, PLAY_UPDATES);
  for (std::uint32_t u = at; u + 1 < trace.before.size(); ++u) {
    if (trace.before[u + 1].run.player.jump_time > 0.0f) return u;
  }
  return 0;
}

class JumpWindows : public testing::Test {
 protected:
  MutedSound muted;  // the player's jumps play an effect
};

}  // namespace

// A pit five cells wide: only a jump held nearly to its end clears it, so
// holds are bounded by a death below and open above (any longer hold makes
// the same full jump), and the presses held full by deaths on both sides.
TEST_F(JumpWindows, APitThatNeedsALongHoldIsBoundedByADeathBelowAndOpenAbove) {
  TileSet tiles = corridor();
  fill(tiles, FLOOR, FLOOR, 12, 16, TileType::Deadly);
  // The route presses at the last update that still clears the pit, held full.
  std::uint32_t at = 0;
  for (std::uint32_t u = 150; u < 200; ++u) {  // the pit starts 192 updates into the run
    if (lives(tiles, running_right({{u, 42}}))) at = u;
  }
  ASSERT_GT(at, 60u);
  const std::vector<ReplayEvent> route = running_right({{at, 42}});
  const Trace trace = trace_plan(tiles, route, PLAY_UPDATES);
  const JumpJudge judge(tiles, route, trace);
  const JumpFigures f = judge.measure(0, 2);

  EXPECT_EQ(judge.full_hold(0, at), 42u);
  const Window presses = living_run(0, -60, 60, [&](std::int64_t d) {
    return lives(tiles, running_right({{static_cast<std::uint32_t>(at + d), 42}}));
  });
  expect_window(f.press_full_hold, presses, "presses held full");
  EXPECT_TRUE(presses.death_below && presses.death_above);
  const Window holds = living_run(42, 1, 42, [&](std::int64_t h) {
    return lives(tiles, running_right({{at, static_cast<std::uint32_t>(h)}}));
  });
  expect_window(f.hold_window, holds, "holds");
  EXPECT_TRUE(f.hold_window.death_below);
  EXPECT_TRUE(f.hold_window.open_above);
  EXPECT_GT(f.hold_window.lo, 30);
  EXPECT_TRUE(f.deadly());
}

// A jump pressed while falling from the one before starts when the player
// lands, and a full jump then needs the key held from the press in the air
// to 42 updates after the landing: holds up to that length belong to the
// window, and the shortest that clears the pit is longer than 42.
TEST_F(JumpWindows, APressInTheAirIsHeldUntilAFullJumpFromItsLanding) {
  TileSet tiles = corridor();
  fill(tiles, FLOOR, FLOOR, 5, 8, TileType::Deadly);
  const Jump hop{24, 16};
  std::uint32_t at = 0, hold = 0;  // the latest press in the air that clears the pit, held long enough
  for (std::uint32_t u = hop.at + hop.hold + 4; u < 100 && hold == 0; ++u) {
    for (std::uint32_t h = 42; h <= 80 && hold == 0; ++h) {
      if (lives(tiles, running_right({hop, {u, h}}))) at = u, hold = h;
    }
  }
  ASSERT_GT(hold, 0u);
  const std::vector<ReplayEvent> route = running_right({hop, {at, 80}});
  const std::uint32_t start = jump_start(tiles, route, at);
  ASSERT_GT(start, at) << "the press is made in the air";
  const Trace trace = trace_plan(tiles, route, PLAY_UPDATES);
  const JumpJudge judge(tiles, route, trace);
  const JumpFigures f = judge.measure(1, 2);

  EXPECT_EQ(judge.full_hold(1, at), start - at + 42);
  const auto full = static_cast<std::int64_t>(start - at + 42);
  const Window holds = living_run(full, 1, full, [&](std::int64_t h) {
    return lives(tiles, running_right({hop, {at, static_cast<std::uint32_t>(h)}}));
  });
  expect_window(f.hold_window, holds, "holds");
  EXPECT_TRUE(f.hold_window.open_above);
  EXPECT_GT(f.hold_window.lo, 42);
  EXPECT_GE(f.press.size(), 1u);
  EXPECT_TRUE(f.press.lo <= 0 && f.press.hi >= 0) << "the route's press in the air lands";
}

// A red ceiling three rings over the feet, above a pit: the jump must clear the pit and be
// let go before the rise reaches the red, so the holds are bounded by a
// death at both ends, well short of a full jump.
TEST_F(JumpWindows, ARedCeilingCapsTheHoldWithADeathAbove) {
  TileSet tiles = corridor();
  fill(tiles, FLOOR, FLOOR, 12, 13, TileType::Deadly);
  fill(tiles, FLOOR + 4, RINGS - 2, 10, 17, TileType::Deadly);
  std::uint32_t at = 0, hold = 0;  // the latest press that lives, with its shortest hold
  for (std::uint32_t u = 200; u > 160 && hold == 0; --u) {  // the pit starts 192 updates into the run
    for (std::uint32_t h = 1; h <= 42 && hold == 0; ++h) {
      if (lives(tiles, running_right({{u, h}}))) at = u, hold = h;
    }
  }
  ASSERT_GT(hold, 0u);
  const std::vector<ReplayEvent> route = running_right({{at, hold}});
  const Trace trace = trace_plan(tiles, route, PLAY_UPDATES);
  const JumpJudge judge(tiles, route, trace);
  const JumpFigures f = judge.measure(0, 2);

  const Window holds = living_run(hold, 1, 42, [&](std::int64_t h) {
    return lives(tiles, running_right({{at, static_cast<std::uint32_t>(h)}}));
  });
  expect_window(f.hold_window, holds, "holds");
  EXPECT_TRUE(f.hold_window.death_below);
  EXPECT_TRUE(f.hold_window.death_above);
  EXPECT_FALSE(f.hold_window.open_above);
  EXPECT_LT(f.hold_window.hi, 24) << "three rings of rise take 24 updates";
  // The careful player aims at the middle of the holds that live.
  EXPECT_EQ(f.aim_hold, static_cast<std::uint32_t>((f.centred_hold.lo + f.centred_hold.hi) / 2));
}

// A shaft with a red ledge on its far side four rings down and one on its
// near side further down: running on, the player would hit the first, so
// the run key is let go in the fall and pressed again to pass the second.
// Each has a window bounded by a death, the one the ledge sets, exactly
// where a plain play of the level starts to die.
TEST_F(JumpWindows, ARunKeyChangedInTheAirHasAWindowBoundedByTheLedgeItSteersPast) {
  TileSet tiles = corridor();
  constexpr std::size_t SHAFT = 20, BOTTOM = 7;
  fill(tiles, BOTTOM + 1, FLOOR, SHAFT, SHAFT + 9, TileType::Empty);
  fill(tiles, FLOOR - 4, FLOOR - 4, SHAFT + 3, SHAFT + 9, TileType::Deadly);   // far ledge
  fill(tiles, BOTTOM + 2, BOTTOM + 2, SHAFT, SHAFT + 2, TileType::Deadly);    // near ledge
  fill(tiles, BOTTOM + 1, BOTTOM + 3, SHAFT + 10, GOAL_CELL - 1, TileType::Empty);  // the way on
  fill(tiles, BOTTOM + 1, BOTTOM + 3, GOAL_CELL, GOAL_CELL, TileType::Goal);
  const auto steered = [](std::uint32_t up, std::uint32_t down) {
    return std::vector<ReplayEvent>{{0, KEY_RIGHT, true}, {up, KEY_RIGHT, false}, {down, KEY_RIGHT, true}};
  };
  const std::uint32_t up = 336, down = 400;
  ASSERT_TRUE(lives(tiles, steered(up, down)));
  ASSERT_FALSE(lives(tiles, {{0, KEY_RIGHT, true}})) << "running on hits the far ledge";

  std::vector<ReplayEvent> plan = steered(up, down);
  const std::vector<SteerWindow> windows = aim_steering(tiles, plan, 0, PLAY_UPDATES, PLAY_UPDATES);
  ASSERT_EQ(windows.size(), 2u);
  const Window let_go = living_run(0, -60, 60, [&](std::int64_t d) {
    return lives(tiles, steered(static_cast<std::uint32_t>(up + d), down));
  });
  EXPECT_EQ(windows[0].window.hi, let_go.hi) << "let go later, the player hits the far ledge";
  EXPECT_TRUE(windows[0].window.death_above);
  // Aimed at the middle of the first window, the second is measured in the
  // plan steered so far.
  const std::uint32_t aimed_up = windows[0].aim;
  EXPECT_EQ(aimed_up, static_cast<std::uint32_t>(up + (windows[0].window.lo + windows[0].window.hi) / 2));
  const Window press_again = living_run(0, -60, 60, [&](std::int64_t d) {
    return lives(tiles, steered(aimed_up, static_cast<std::uint32_t>(down + d)));
  });
  expect_window(windows[1].window, press_again, "pressed again");
  EXPECT_TRUE(windows[1].window.death_below && windows[1].window.death_above);
}

// A jump whose full hold lands nowhere has no full-hold window: it is
// counted apart, not taken for the tightest window.
TEST(JumpSummary, AnEmptyFullHoldWindowIsCountedApartNotAsTheTightest) {
  JumpFigures capped;  // a red ceiling: held full, it dies wherever it is pressed
  capped.at = 100;
  capped.press = {-10, 10, true, true};
  capped.press_full_hold = NOWHERE;
  capped.centred_hold = {8, 18, true, true};
  JumpFigures pit;  // a pit: held full, it lands in a window of 28 presses
  pit.at = 300;
  pit.press = {-20, 7, true, true};
  pit.press_full_hold = {-20, 7, true, true};
  pit.centred_hold = {30, 42, true, false, true};
  JumpFigures hop;  // a harmless hop
  hop.at = 500;
  hop.press = {-60, 60};

  const JumpSummary s = summarise({capped, pit, hop}, {0});
  EXPECT_EQ(s.deadly, 2u);
  ASSERT_TRUE(s.press_full_hold.tightest.has_value());
  EXPECT_EQ(*s.press_full_hold.tightest, 28u);
  EXPECT_EQ(s.press_full_hold.empty, 1u);
  EXPECT_EQ(*s.press.tightest, 21u);
  EXPECT_DOUBLE_EQ(*s.press.median, 24.5);
  // The pit's release window runs to a full jump: open, not counted.
  EXPECT_EQ(*s.release.tightest, 11u);
  EXPECT_EQ(s.release.open, 1u);
  EXPECT_EQ(s.release.counted, 1u);
}

// The deadly jumps between two checkpoints: counted by where the route
// presses them, segment by segment.
TEST(JumpSummary, TheLongestRunCountsDeadlyJumpsBetweenTwoStoredCheckpoints) {
  std::vector<JumpFigures> jumps;
  for (const std::uint32_t at : {10u, 20u, 130u, 140u, 150u, 160u, 300u}) {
    JumpFigures f;
    f.at = at;
    f.press = {-5, 5, true, false};
    jumps.push_back(f);
  }
  jumps[4].press = {-60, 60};  // not deadly
  EXPECT_EQ(summarise(jumps, {0, 100, 200}).longest_run, 3u);
  EXPECT_EQ(summarise(jumps, {0}).longest_run, 6u);
  EXPECT_EQ(summarise(jumps, {0, 15, 25, 135, 145, 155, 200}).longest_run, 1u);
}
