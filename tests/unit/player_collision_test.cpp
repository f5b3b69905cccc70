// The collision resolver: landings, walls, corners, the look-ahead, the inner
// and outer edges, far-travelled positions and a NaN coordinate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "player/player_collision.h"
#include "../support/readable_name.h"

namespace {

constexpr float DT = 1.0f / 120.0f;
constexpr float NEAR = 1e-5f;

struct Cell {
  std::size_t r_idx;
  std::size_t p_idx;
  TileType type;
};

TileSet layer(std::size_t num_r, std::size_t num_p, const std::vector<Cell>& cells) {
  TileSet tiles = TileSet::with_size(num_r, num_p);
  for (const Cell& c : cells) tiles.set_tile_type(c.r_idx, c.p_idx, c.type);
  return tiles;
}

// Runs `body` as main() would: a fatal error prints its one message and exits 1.
template <typename Body>
void run_as_main(const Body& body) {
  try {
    body();
  } catch (const FatalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::fflush(stderr);
    _exit(1);
  }
  _exit(0);
}

struct MoveCase {
  const char* name;
  PolarPoint position;
  PolarVelocity velocity;
  std::vector<Cell> cells;  // in a layer of 32 rings by 20 cells
  PolarPoint end_position;
  PolarVelocity end_velocity;
  std::vector<TileContact> contacts;
};

const MoveCase MOVE_CASES[] = {
    {"landing stops 0.01 above the floor", {5.05f, 3.5f}, {-10.0f, 0.0f},
     {{4, 3, TileType::Ground}}, {5.01f, 3.5f}, {0.0f, 0.0f},
     {{4, 3, TileType::Ground}}},
    {"a wall stops the run", {7.5f, 9.99f}, {0.0f, 7.5f},
     {{7, 10, TileType::Ground}}, {7.5f, 9.9925f}, {0.0f, 0.0f},
     {{7, 10, TileType::Ground}}},
    {"exactly on a boundary backs off", {5.0f, 3.5f}, {-10.0f, 0.0f},
     {{4, 3, TileType::Ground}}, {5.01f, 3.5f}, {0.0f, 0.0f},
     {{4, 3, TileType::Ground}}},
    {"landing while running moves p by lambda + dt", {5.05f, 3.5f}, {-10.0f, 7.5f},
     {{4, 3, TileType::Ground}}, {5.01f, 3.5f + (0.005f + DT) * 7.5f}, {0.0f, 7.5f},
     {{4, 3, TileType::Ground}}},
    {"deadly tiles block too", {7.5f, 9.99f}, {0.0f, 7.5f},
     {{7, 10, TileType::Deadly}}, {7.5f, 9.9925f}, {0.0f, 0.0f},
     {{7, 10, TileType::Deadly}}},
    {"a crossing beyond 1.5 dt is not listed", {7.5f, 9.9f}, {0.0f, 7.5f},
     {{7, 10, TileType::Ground}}, {7.5f, 9.9f + DT * 7.5f}, {0.0f, 7.5f}, {}},
    {"empty cells are passed over", {5.05f, 3.5f}, {-10.0f, 0.0f}, {},
     {5.05f - DT * 10.0f, 3.5f}, {-10.0f, 0.0f}, {}},
    {"nothing beyond the outer edge", {31.95f, 3.5f}, {15.0f, 0.0f}, {},
     {31.95f + DT * 15.0f, 3.5f}, {15.0f, 0.0f}, {}},
    {"inward through r = 0 meets ring 0", {0.005f, 3.5f}, {-10.0f, 0.0f},
     {{0, 3, TileType::Ground}}, {0.01f, 3.5f}, {0.0f, 0.0f},
     {{0, 3, TileType::Ground}}},
    {"leftward through p = 0 meets the last cell", {7.5f, 0.01f}, {0.0f, -7.5f},
     {{7, 19, TileType::Ground}}, {7.5f, 0.0075f}, {0.0f, 0.0f},
     {{7, 19, TileType::Ground}}},
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveTest : public testing::TestWithParam<MoveCase> {};

// One call of the resolver on the case's layer, checked against its end
// position, velocity and contacts; returns where it ended.
PolarPoint expect_move(const MoveCase& c, const TileSet& tiles) {
  std::vector<TileContact> contacts;
  const Motion m = resolve_collisions(c.position, c.velocity, DT, tiles, contacts);
  EXPECT_NEAR(m.position.r, c.end_position.r, NEAR);
  EXPECT_NEAR(m.position.p, c.end_position.p, NEAR);
  EXPECT_EQ(m.velocity, c.end_velocity);
  EXPECT_EQ(contacts, c.contacts);
  return m.position;
}

TEST_P(MoveTest, EndsWhereTheRulesSay) {
  const MoveCase& c = GetParam();
  expect_move(c, layer(32, 20, c.cells));
}

INSTANTIATE_TEST_SUITE_P(Collision, MoveTest, testing::ValuesIn(MOVE_CASES), ReadableName());

TEST(Collision, ContactsFollowWhatTheSupportTestFound) {
  const TileSet tiles = layer(32, 20, {{4, 3, TileType::Ground}});
  std::vector<TileContact> contacts{{4, 2, TileType::Checkpoint}};
  resolve_collisions({5.05f, 3.5f}, {-10.0f, 0.0f}, DT, tiles, contacts);
  const std::vector<TileContact> expected{{4, 2, TileType::Checkpoint}, {4, 3, TileType::Ground}};
  EXPECT_EQ(contacts, expected);
}

// Both crossings come at lambda = 1/128 s, at the corner (5, 10): the ring
// crossing is tried first, so the floor stops the player before the wall does.
TEST(Collision, AtACornerTheRingCrossingIsTriedFirst) {
  const TileSet tiles = layer(32, 20, {{4, 10, TileType::Ground}, {5, 10, TileType::Deadly}});
  std::vector<TileContact> contacts;
  const Motion m = resolve_collisions({5.0625f, 9.9375f}, {-8.0f, 8.0f}, DT, tiles, contacts);
  ASSERT_FALSE(contacts.empty());
  EXPECT_EQ(contacts.front(), (TileContact{4, 10, TileType::Ground}));
  EXPECT_EQ(m.velocity.v_r, 0.0f);
}

// The cell that holds a position, or Empty beyond the outer edge.
TileType cell_at(const TileSet& tiles, PolarPoint position) {
  const auto r_idx = static_cast<long>(std::floor(position.r));
  if (r_idx >= static_cast<long>(tiles.num_r())) return TileType::Empty;
  const auto num_p = static_cast<long>(tiles.num_p());
  const long p_idx = ((static_cast<long>(std::floor(position.p)) % num_p) + num_p) % num_p;
  return tiles.get_tile_type(static_cast<std::size_t>(std::max(r_idx, 0L)),
                             static_cast<std::size_t>(p_idx));
}

// Two crossings at (nearly) the same moment, where the one tried first moves
// the player onto the other's boundary: that crossing is tested too, so the
// player stops short of both cells instead of standing inside the second.
// Same fields as the move table; these cases end next to a blocking cell.
using SameMomentCase = MoveCase;

std::vector<Cell> ring_of(std::size_t r_idx, TileType type) {
  std::vector<Cell> cells;
  for (std::size_t p_idx = 0; p_idx < 20; ++p_idx) cells.push_back({r_idx, p_idx, type});
  return cells;
}

const SameMomentCase SAME_MOMENT_CASES[] = {
    // Both crossings are 0.001 s away; rounding sorts the angular one first,
    // and its move puts r exactly on the ceiling's edge.
    {"a jump into a ceiling stops below it though rounding sorts the wall first",
     {13.985f, 0.9925f}, {15.0f, 7.5f}, ring_of(14, TileType::Ground), {13.985f, 0.9925f},
     {0.0f, 0.0f}, {{14, 1, TileType::Ground}, {14, 0, TileType::Ground}}},
    // Both crossings come at lambda = 1/128 s: the floor is tried first by
    // rule, and its move puts p exactly on the deadly cell's edge.
    {"a corner between a floor and a deadly wall reports the deadly cell too",
     {5.0625f, 9.9375f}, {-8.0f, 8.0f}, {{4, 10, TileType::Ground}, {5, 10, TileType::Deadly}},
     {5.008f, 9.992f}, {0.0f, 0.0f}, {{4, 10, TileType::Ground}, {5, 10, TileType::Deadly}}},
    // Falling and running left exactly through the corner of a block: each
    // crossing carries a cell beside the block, but the player passes into
    // it. It lands on the block's corner and runs on along its top.
    {"a fall through the corner of a block lands on the block",
     {5.008f, 10.0075f}, {-8.0f, -7.5f}, {{4, 9, TileType::Ground}},
     {5.008f, 10.0075f - (0.001f + DT) * 7.5f}, {0.0f, -7.5f}, {{4, 9, TileType::Ground}}},
    // The same corner with an empty cell beside the floor: the move onto its
    // edge changes nothing, and the run goes on as before.
    {"a corner with nothing beside the floor lets the run go on",
     {5.0625f, 9.9375f}, {-8.0f, 8.0f}, {{4, 10, TileType::Ground}},
     {5.008f, 10.0f + DT * 8.0f}, {0.0f, 8.0f}, {{4, 10, TileType::Ground}}},
};

class SameMomentTest : public testing::TestWithParam<SameMomentCase> {};

TEST_P(SameMomentTest, EndsOutsideEveryBlockingCell) {
  const SameMomentCase& c = GetParam();
  const TileSet tiles = layer(32, 20, c.cells);
  EXPECT_EQ(cell_at(tiles, expect_move(c, tiles)), TileType::Empty);
}

INSTANTIATE_TEST_SUITE_P(Collision, SameMomentTest, testing::ValuesIn(SAME_MOMENT_CASES),
                         ReadableName());

// Jumps into a ceiling from 0.015 below it, 0.0075 short of an angular
// boundary, under every ceiling from ring 1 to 13 and at every cell of a
// 16-cell layer: the ring and angular crossings are both about 0.001 s away,
// and rounding sorts them either way. No jump ends inside the ceiling.
TEST(Collision, NoJumpIntoACeilingEndsInsideIt) {
  for (std::size_t ceiling = 1; ceiling <= 13; ++ceiling) {
    std::vector<Cell> cells;
    for (std::size_t p_idx = 0; p_idx < 16; ++p_idx) {
      cells.push_back({ceiling, p_idx, TileType::Ground});
    }
    const TileSet tiles = layer(32, 16, cells);
    for (int n = 0; n < 16; ++n) {
      const PolarPoint start{static_cast<float>(ceiling) - 0.015f, static_cast<float>(n) + 0.9925f};
      std::vector<TileContact> contacts;
      const Motion m = resolve_collisions(start, {15.0f, 7.5f}, DT, tiles, contacts);
      EXPECT_LT(m.position.r, static_cast<float>(ceiling))
          << "from (" << start.r << ", " << start.p << ")";
    }
  }
}

// Falls to the lower left exactly through the corner of a lone block, from
// every cell corner of the layer: both crossings are 0.001 s away. None ends
// inside the block.
TEST(Collision, NoFallThroughTheCornerOfABlockEndsInsideIt) {
  for (std::size_t ring = 1; ring < 31; ++ring) {
    for (std::size_t cell = 1; cell < 20; ++cell) {
      const TileSet tiles = layer(32, 20, {{ring - 1, cell - 1, TileType::Ground}});
      const PolarPoint start{static_cast<float>(ring) + 0.008f, static_cast<float>(cell) + 0.0075f};
      std::vector<TileContact> contacts;
      const Motion m = resolve_collisions(start, {-8.0f, -7.5f}, DT, tiles, contacts);
      EXPECT_EQ(cell_at(tiles, m.position), TileType::Empty)
          << "from (" << start.r << ", " << start.p << ") to (" << m.position.r << ", "
          << m.position.p << ")";
    }
  }
}

// A player runs toward a wall in cell 5 of a 20-cell layer, starting laps
// away from p = 0 in either direction: the wall stops it all the same.
class FarFromOriginTest : public testing::TestWithParam<int> {};

TEST_P(FarFromOriginTest, AWallStillStopsTheRun) {
  const int laps = GetParam();
  const TileSet tiles = layer(32, 20, {{7, 5, TileType::Ground}});
  const float wall = 20.0f * static_cast<float>(laps) + 5.0f;
  PolarPoint position{7.5f, wall - 0.1f};
  std::vector<TileContact> contacts;
  for (int update = 0; update < 12; ++update) {
    position = resolve_collisions(position, {0.0f, 7.5f}, DT, tiles, contacts).position;
  }
  EXPECT_LT(position.p, wall);
  ASSERT_FALSE(contacts.empty());
  EXPECT_EQ(contacts.front(), (TileContact{7, 5, TileType::Ground}));
}

INSTANTIATE_TEST_SUITE_P(Collision, FarFromOriginTest, testing::Values(0, 6, -6),
                         [](const testing::TestParamInfo<int>& laps_info) {
                           return (laps_info.param < 0 ? "minus_" : "plus_") +
                                  std::to_string(std::abs(laps_info.param)) + "_laps";
                         });

TEST(Collision, AFloorBeyondRing99StillHolds) {
  const TileSet tiles = layer(150, 20, {{120, 3, TileType::Ground}});
  std::vector<TileContact> contacts;
  const Motion m = resolve_collisions({121.05f, 3.5f}, {-10.0f, 0.0f}, DT, tiles, contacts);
  EXPECT_NEAR(m.position.r, 121.01f, 1e-4f);
  EXPECT_EQ(contacts, (std::vector<TileContact>{{120, 3, TileType::Ground}}));
}

TEST(CollisionDeathTest, NanCoordinateStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const TileSet tiles = layer(32, 20, {});
  EXPECT_EXIT(run_as_main([&] {
                std::vector<TileContact> contacts;
                resolve_collisions({std::numeric_limits<float>::quiet_NaN(), 3.5f},
                                   {-10.0f, 0.0f}, DT, tiles, contacts);
              }),
              testing::ExitedWithCode(1), "^assertion failed: lambda >= 0\\.0\n$");
}

}  // namespace
