// The collision resolver: landings, walls, corners, the look-ahead, the inner
// and outer edges, far-travelled positions and a NaN coordinate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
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
  std::vector<Cell> cells;  // the layer's only non-empty cells
  PolarPoint end_position;
  PolarVelocity end_velocity;
  std::vector<TileContact> contacts;
  std::size_t num_r = 32;  // the layer's size
  std::size_t num_p = 20;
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
  expect_move(c, layer(c.num_r, c.num_p, c.cells));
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
  const TileSet tiles = layer(c.num_r, c.num_p, c.cells);
  EXPECT_EQ(cell_at(tiles, expect_move(c, tiles)), TileType::Empty);
}

INSTANTIATE_TEST_SUITE_P(Collision, SameMomentTest, testing::ValuesIn(SAME_MOMENT_CASES),
                         ReadableName());

// Moves at (nearly) the same moment as above, where the plain walk over the
// crossings leaves the player outside every blocking cell: the game must end
// exactly where that walk does, though a cell beside the corner blocks.
// Same fields as the move table.
using PlainMoveCase = MoveCase;

const PlainMoveCase PLAIN_MOVE_CASES[] = {
    // Falling and running left past the corner of a block it never enters.
    {"a fall past the corner of a block goes on falling", {10.0886507f, 14.0664883f},
     {-10.0f, -7.5f}, {{9, 6, TileType::Ground}}, {10.0053177f, 14.0039883f}, {-10.0f, -7.5f}, {},
     12, 7},
    // An exact tie whose ring crossing carries the empty cell (23, 5).
    {"a tie beside the corner of a block goes on falling", {24.0100002f, 4.99249983f},
     {-10.0f, 7.5f}, {{23, 4, TileType::Ground}}, {23.9266663f, 5.05499983f}, {-10.0f, 7.5f}, {},
     26, 6},
    // Rising exactly through the corner of a deadly cell touches nothing.
    {"a jump exactly past the corner of a deadly cell touches nothing", {5.985f, 4.9925f},
     {15.0f, 7.5f}, {{6, 4, TileType::Deadly}}, {5.985f + DT * 15.0f, 4.9925f + DT * 7.5f},
     {15.0f, 7.5f}, {}},
};

class PlainMoveTest : public testing::TestWithParam<PlainMoveCase> {};

TEST_P(PlainMoveTest, EndsWhereThePlainWalkDoes) {
  const PlainMoveCase& c = GetParam();
  const TileSet tiles = layer(c.num_r, c.num_p, c.cells);
  expect_move(c, tiles);
  std::vector<TileContact> game_contacts, reference_contacts;
  const Motion game = resolve_collisions(c.position, c.velocity, DT, tiles, game_contacts);
  const Motion reference =
      resolve_collisions_reference(c.position, c.velocity, DT, tiles, reference_contacts);
  EXPECT_EQ(game.position, reference.position);
  EXPECT_EQ(game.velocity, reference.velocity);
  EXPECT_EQ(game_contacts, reference_contacts);
}

INSTANTIATE_TEST_SUITE_P(Collision, PlainMoveTest, testing::ValuesIn(PLAIN_MOVE_CASES),
                         ReadableName());

// A seeded table of moves from free cells through random layers: moves aimed
// at cell corners (the two crossings at nearly or exactly the same moment),
// and ordinary ones anywhere; over a third at the game's own speeds (v_r in
// {0, -10, 15}, v_p in {0, -7.5, 7.5}).
struct RandomMove {
  std::size_t layer;  // index into the table's layers
  PolarPoint position;
  PolarVelocity velocity;
};

struct RandomMoveTable {
  std::vector<TileSet> layers;
  std::vector<RandomMove> moves;
};

// x moved by `steps` representable floats, up or down.
float ulps_away(float x, int steps) {
  for (; steps > 0; --steps) x = std::nextafter(x, std::numeric_limits<float>::infinity());
  for (; steps < 0; ++steps) x = std::nextafter(x, -std::numeric_limits<float>::infinity());
  return x;
}

RandomMoveTable make_random_moves() {
  std::mt19937 rng(20261215);
  const auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  const auto below = [&](std::size_t n) {
    return static_cast<long>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng));
  };
  RandomMoveTable table;
  const std::size_t sizes[][2] = {{32, 20}, {12, 7}, {26, 6}, {40, 233}};
  for (const auto& size : sizes) {
    TileSet tiles = TileSet::with_size(size[0], size[1]);
    for (std::size_t r = 0; r < size[0]; ++r) {
      for (std::size_t p = 0; p < size[1]; ++p) {
        if (below(5) < 2) tiles.set_tile_type(r, p, static_cast<TileType>(1 + below(4)));
      }
    }
    table.layers.push_back(std::move(tiles));
  }
  const float game_v_r[] = {0.0f, -10.0f, 15.0f}, game_v_p[] = {0.0f, -7.5f, 7.5f};
  const float exact_speeds[] = {-16.0f, -8.0f, -4.0f, 4.0f, 8.0f, 16.0f};
  while (table.moves.size() < 300000) {
    RandomMove move{static_cast<std::size_t>(below(table.layers.size())), {}, {}};
    const TileSet& tiles = table.layers[move.layer];
    const auto num_r = static_cast<float>(tiles.num_r()), num_p = static_cast<float>(tiles.num_p());
    const long kind = below(4);
    if (kind == 0) {  // an exact tie: speeds and times that floats hold exactly
      move.velocity = {exact_speeds[below(6)], exact_speeds[below(6)]};
    } else if (below(2) == 0) {
      move.velocity = {game_v_r[below(3)], game_v_p[below(3)]};
    } else {
      // At least a cell a second: much slower, the back-off of 0.001 s is
      // lost in the rounding of a coordinate far from 0 (0.0045 cells a
      // second at p = -390 moves p by less than one float).
      const float sign_r = below(2) == 0 ? 1.0f : -1.0f, sign_p = below(2) == 0 ? 1.0f : -1.0f;
      move.velocity = {sign_r * uniform(1.0f, 16.0f), sign_p * uniform(1.0f, 10.0f)};
    }
    if (kind == 3) {  // ordinary: anywhere, up to a ring above the outer edge
      move.position = {uniform(0.0f, num_r + 1.0f), uniform(-2.0f * num_p, 3.0f * num_p)};
    } else {  // toward a corner, reached within the look-ahead
      const auto corner_r = static_cast<float>(1 + below(tiles.num_r() - 1));
      const auto corner_p = static_cast<float>(below(5 * tiles.num_p())) - 2.0f * num_p;
      const float lambda = kind == 0 ? static_cast<float>(below(13)) / 1024.0f
                                     : uniform(0.0f, LOOKAHEAD_FACTOR * DT);
      move.position = {corner_r - move.velocity.v_r * lambda,
                       corner_p - move.velocity.v_p * lambda};
      if (kind == 2) {  // a few floats off the exact corner
        move.position.r = ulps_away(move.position.r, static_cast<int>(below(9)) - 4);
        move.position.p = ulps_away(move.position.p, static_cast<int>(below(9)) - 4);
      }
    }
    if (cell_at(tiles, move.position) == TileType::Empty) table.moves.push_back(move);
  }
  return table;
}

const RandomMoveTable& random_moves() {
  static const RandomMoveTable table = make_random_moves();
  return table;
}

struct Outcome {
  Motion game, reference;
  std::vector<TileContact> game_contacts, reference_contacts;
  bool differs() const {
    return game.position != reference.position || game.velocity != reference.velocity ||
           game_contacts != reference_contacts;
  }
};

// What the support test found before the resolver ran; it stays first.
const TileContact SUPPORT{0, 0, TileType::Checkpoint};

Outcome play(const RandomMove& move, const TileSet& tiles) {
  Outcome o{{}, {}, {SUPPORT}, {SUPPORT}};
  o.game = resolve_collisions(move.position, move.velocity, DT, tiles, o.game_contacts);
  o.reference =
      resolve_collisions_reference(move.position, move.velocity, DT, tiles, o.reference_contacts);
  return o;
}

std::string describe(const RandomMove& move, const TileSet& tiles, const Outcome& o) {
  char text[256];
  std::snprintf(text, sizeof text,
                "layer %zux%zu, from (%.9g, %.9g) at (%g, %g): game (%.9g, %.9g), reference "
                "(%.9g, %.9g)",
                tiles.num_r(), tiles.num_p(), move.position.r, move.position.p, move.velocity.v_r,
                move.velocity.v_p, o.game.position.r, o.game.position.p, o.reference.position.r,
                o.reference.position.p);
  return text;
}

TEST(Collision, TheGameDiffersFromThePlainWalkOnlyWhereThatEndsInsideABlock) {
  const RandomMoveTable& table = random_moves();
  std::size_t reference_inside = 0;
  for (const RandomMove& move : table.moves) {
    const TileSet& tiles = table.layers[move.layer];
    const Outcome o = play(move, tiles);
    const bool inside = cell_at(tiles, o.reference.position) != TileType::Empty;
    reference_inside += inside ? 1 : 0;
    if (o.differs() && !inside) ADD_FAILURE() << describe(move, tiles, o);
    ASSERT_FALSE(o.game_contacts.empty());
    EXPECT_EQ(o.game_contacts.front(), SUPPORT);
  }
  // The table reaches the moves the game mends often enough to mean something.
  EXPECT_GE(reference_inside, 1000u);
}

TEST(Collision, NoRandomMoveFromAFreeCellEndsInsideABlock) {
  const RandomMoveTable& table = random_moves();
  for (const RandomMove& move : table.moves) {
    const TileSet& tiles = table.layers[move.layer];
    const Outcome o = play(move, tiles);
    if (cell_at(tiles, o.game.position) != TileType::Empty) {
      ADD_FAILURE() << describe(move, tiles, o);
    }
  }
}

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
