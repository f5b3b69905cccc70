// A layer read from level image pixels: orientation, the exact palette, the
// cell accessors and their fatal errors, position to cell, and draw batching.
#include "world/tile_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "scoped_dirs.h"

namespace {

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba WHITE{255, 255, 255, 255};
constexpr Rgba BLACK{0, 0, 0, 255};
constexpr Rgba RED{255, 0, 0, 255};
constexpr Rgba BLUE{0, 0, 255, 255};
constexpr Rgba GREEN{0, 255, 0, 255};

// Takes pixels row by row from the top, as an image stores them. The helper does not check the
// count, so a caller must pass width * height of them.
Image image_of(int width, int height, const std::vector<Rgba>& pixels) {
  Image image{width, height, {}};
  for (const Rgba& p : pixels) image.rgba.insert(image.rgba.end(), p.begin(), p.end());
  return image;
}

// Counts the vertices of every batch the sink receives.
std::vector<std::size_t> batch_sizes(const TileSet& set, TileType type, const Transform& t = {}) {
  // One entry per call of the sink, so an empty result means that the sink was never called.
  std::vector<std::size_t> sizes;
  set.draw_tiles(type, t, [&](std::span<const Vec2> batch) { sizes.push_back(batch.size()); });
  return sizes;
}

}  // namespace

TEST(TileSetImage, OneBlackPixelIsOneGroundCell) {
  const TileSet set = TileSet::from_image(image_of(1, 1, {BLACK}));
  EXPECT_EQ(set.num_r(), 1u);
  EXPECT_EQ(set.num_p(), 1u);
  EXPECT_EQ(set.get_tile_type(0, 0), TileType::Ground);
  EXPECT_EQ(set.radii, DEFAULT_RADII);
  EXPECT_FALSE(set.zooming);
}

TEST(TileSetImage, BottomRowIsRingZeroAndColumnsAreAngularCells) {
  // Top row: red, white, blue. Bottom row: black, white, green.
  const TileSet set = TileSet::from_image(image_of(3, 2, {RED, WHITE, BLUE, BLACK, WHITE, GREEN}));
  // These stop the test on a wrong size, because reading a cell outside the grid below would end
  // the whole process.
  ASSERT_EQ(set.num_r(), 2u);
  ASSERT_EQ(set.num_p(), 3u);
  // Image rows run downwards and rings outwards, so the last row becomes ring 0. The black pixel
  // is the fourth in the list, the first of the second row, and lands in cell (0, 0).
  EXPECT_EQ(set.get_tile_type(0, 0), TileType::Ground);      // bottom left
  EXPECT_EQ(set.get_tile_type(1, 0), TileType::Deadly);      // top left
  EXPECT_EQ(set.get_tile_type(1, 2), TileType::Checkpoint);  // top right
  EXPECT_EQ(set.get_tile_type(0, 2), TileType::Goal);        // bottom right
  EXPECT_EQ(set.get_tile_type(0, 1), TileType::Empty);
  EXPECT_EQ(set.get_tile_type(1, 1), TileType::Empty);
}

TEST(TileSetImage, OnlyExactPaletteColoursAreTiles) {
  struct Case {
    Rgba pixel;
    TileType type;
  };
  // The near misses change alpha or one colour channel of a palette colour. Alpha counts as much
  // as the colour: black with alpha 254 is no longer Ground.
  const Case cases[] = {
      {BLACK, TileType::Ground},
      {RED, TileType::Deadly},
      {BLUE, TileType::Checkpoint},
      {GREEN, TileType::Goal},
      {WHITE, TileType::Empty},
      {{0, 0, 0, 254}, TileType::Empty},
      {{0, 0, 0, 0}, TileType::Empty},
      {{1, 0, 0, 255}, TileType::Empty},
      {{255, 0, 0, 0}, TileType::Empty},
      {{0, 255, 0, 128}, TileType::Empty},
      {{255, 255, 255, 0}, TileType::Empty},
  };
  for (const Case& c : cases) {
    const TileSet set = TileSet::from_image(image_of(1, 1, {c.pixel}));
    // The casts make the channels print as numbers; a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(set.get_tile_type(0, 0), c.type) << int(c.pixel[0]) << "," << int(c.pixel[1]) << ","
                                               << int(c.pixel[2]) << "," << int(c.pixel[3]);
  }
}

TEST(TileSetImage, UnknownColourErrorNamesThePixel) {
  // The same pixel gives an Empty cell when it comes through from_image, as the test above shows.
  // Called directly, the function returns false and describes the pixel in error.
  const std::uint8_t pixel[4] = {0, 0, 0, 254};
  TileType type = TileType::Ground;
  std::string error;
  EXPECT_FALSE(tile_type_from_pixel(pixel, type, error));
  EXPECT_EQ(error, "Read pixel of unknown TileType. Pixel [0, 0, 0, 254].");
}

TEST(TileSet, EmptyHasNoCellsAndDefaultRadii) {
  const TileSet set = TileSet::empty();
  EXPECT_EQ(set.num_r(), 0u);
  EXPECT_EQ(set.num_p(), 0u);
  EXPECT_TRUE(set.tiles.empty());
  EXPECT_EQ(set.radii, DEFAULT_RADII);
  EXPECT_EQ(set.zoom_from, DEFAULT_RADII);
  EXPECT_EQ(set.zoom_to, DEFAULT_RADII);
  EXPECT_FALSE(set.zooming);
}

TEST(TileSet, CellsAreStoredRingMajor) {
  TileSet set = TileSet::with_size(3, 4);
  set.set_tile_type(2, 1, TileType::Checkpoint);
  // The index is r * num_p + p, here 2 * 4 + 1 = 9, so the cells of a ring lie next to each other.
  EXPECT_EQ(set.tiles[2 * 4 + 1], TileType::Checkpoint);
  EXPECT_EQ(set.get_tile_type(2, 1), TileType::Checkpoint);
}

TEST(TileSetDeathTest, AccessOutsideTheGridIsFatal) {
  // Rings 0 to 2 and cells 0 to 3 are valid, and each coordinate has to be checked by itself: (0,
  // 4) would give index 4, which is inside the vector but belongs to ring 1.
  const TileSet set = TileSet::with_size(3, 4);
  const std::string get_message = regex_quote("Trying to get tile type in out-of-bounds tile.");
  EXPECT_EXIT(run_like_main([&] { set.get_tile_type(3, 0); }), testing::ExitedWithCode(1),
              get_message);
  EXPECT_EXIT(run_like_main([&] { set.get_tile_type(0, 4); }), testing::ExitedWithCode(1),
              get_message);
  // Builds its own layer because set is const and cannot be written to.
  EXPECT_EXIT(
      run_like_main([&] { TileSet::with_size(3, 4).set_tile_type(3, 0, TileType::Ground); }),
      testing::ExitedWithCode(1), regex_quote("Trying to set tile type in out-of-bounds tile."));
}

TEST(TileSet, TileIndicesClampRingsAndWrapAngles) {
  const TileSet set = TileSet::with_size(4, 6);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float r, p;
    TileIndices expected;
  };
  // The ring is clamped to 0 to 3. The angular coordinate is rounded down and then wrapped modulo
  // 6: -0.5 becomes -1 and then 5, -13 becomes 5 and 20 becomes 2. Rounding towards zero would put
  // -0.5 in cell 0. NaN gives index 0 in either coordinate.
  const Case cases[] =
      {
          {0.0f, 0.0f, {0, 0}},        {3.999f, 5.999f, {3, 5}},
          {-0.5f, 2.5f, {0, 2}},        // below ring 0
          {4.0f + 3.0f, 1.0f, {3, 1}},  // num_r + 3
          {1.5f, -0.5f, {1, 5}},        // just before angle 0
          {1.5f, 6.0f, {1, 0}},         // num_p wraps to 0
          {1.5f, -13.0f, {1, 5}},      {1.5f, 20.0f, {1, 2}},
          {nan, 2.5f, {0, 2}},         {2.5f, nan, {2, 0}},
          {inf, 1e10f, {3, 1}},    // saturates to 2^31 - 1, and 2147483647 mod 6 = 1
          {-inf, -1e10f, {0, 4}},  // saturates to -2^31, and -2147483648 mod 6 = 4
      };
  for (const Case& c : cases) {
    EXPECT_EQ(set.tile_indices(c.r, c.p), c.expected) << "r " << c.r << ", p " << c.p;
  }
}

TEST(TileSetDeathTest, TileIndicesOnALayerWithoutRingsIsFatal) {
  // Without rings there is no index to clamp to, so the assertion must fail. The six angular cells
  // keep p valid, which leaves the ring as the only cause.
  const TileSet set = TileSet::with_size(0, 6);
  EXPECT_EXIT(run_like_main([&] { set.tile_indices(0.5f, 0.5f); }), testing::ExitedWithCode(1),
              "assertion failed: .*r_idx < num_r.*p_idx < num_p");
}

TEST(TileSet, RadiusAndAngleSpanTheLayer) {
  TileSet set = TileSet::with_size(10, 40);
  // The outer radius comes first. Coordinate 0 is the inner edge and num_r the outer one, so 5 of
  // 10 rings gives 0.15 + 0.35 * 0.5 = 0.325.
  set.radii = {0.5f, 0.15f};
  EXPECT_FLOAT_EQ(set.radius_at(0.0f), 0.15f);
  EXPECT_FLOAT_EQ(set.radius_at(10.0f), 0.5f);
  EXPECT_FLOAT_EQ(set.radius_at(5.0f), 0.325f);
  EXPECT_FLOAT_EQ(set.angle_at(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(set.angle_at(40.0f), FULL_TURN);
  EXPECT_FLOAT_EQ(set.angle_at(10.0f), QUARTER_TURN);
}

TEST(TileSetDraw, FortyCellsMakeBatchesOfEighteenEighteenAndFour) {
  // Two rings of 30 cells: 40 Ground cells among Deadly ones.
  TileSet set = TileSet::with_size(2, 30);
  // i counts through both rings, and every third cell is Deadly: 20 of the 60, leaving 40 Ground.
  for (std::size_t i = 0; i < 60; ++i) {
    set.set_tile_type(i / 30, i % 30, i % 3 == 2 ? TileType::Deadly : TileType::Ground);
  }
  // A tile takes 54 vertices and a batch holds 18 tiles, or 972 vertices. The 40 Ground tiles
  // split into 18, 18 and 4 (216 vertices), the 20 Deadly ones into 18 and 2 (108). Cells of
  // another type neither take up room nor end a batch.
  EXPECT_EQ(batch_sizes(set, TileType::Ground), (std::vector<std::size_t>{972, 972, 216}));
  EXPECT_EQ(batch_sizes(set, TileType::Deadly), (std::vector<std::size_t>{972, 108}));
}

TEST(TileSetDraw, TilesComeRingByRingThenByAngle) {
  TileSet set = TileSet::with_size(2, 4);
  set.radii = {2.0f, 1.0f};  // ring 0 from 1.0 to 1.5, ring 1 from 1.5 to 2.0
  // Set in the reverse of the expected order, so the output must follow the grid and not the order
  // of these calls.
  set.set_tile_type(1, 0, TileType::Ground);
  set.set_tile_type(0, 3, TileType::Ground);
  set.set_tile_type(0, 1, TileType::Ground);
  std::vector<Vec2> vertices;
  set.draw_tiles(TileType::Ground, {}, [&](std::span<const Vec2> batch) {
    vertices.insert(vertices.end(), batch.begin(), batch.end());
  });
  // Stops here on a wrong count, since the loop below would read past the end of a shorter vector.
  ASSERT_EQ(vertices.size(), 3u * 54u);
  // First vertex of each tile: inner radius at the start angle.
  const Vec2 expected[] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {1.5f, 0.0f}};
  // With four cells to a ring, cell 1 starts at a quarter turn, (0, 1), and cell 3 at three
  // quarters, (0, -1). The tile of ring 1 comes last, at radius 1.5 and angle 0. The tolerance is
  // for the sine and cosine, which are not exactly 0 at these angles.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(vertices[k * 54].x, expected[k].x, 1e-6) << "tile " << k;
    EXPECT_NEAR(vertices[k * 54].y, expected[k].y, 1e-6) << "tile " << k;
  }
}

TEST(TileSetDraw, SinkIsNotCalledWhenNothingMatches) {
  TileSet mixed = TileSet::with_size(2, 3);
  mixed.set_tile_type(0, 0, TileType::Ground);
  // The layer has a cell, but none of the type asked for.
  EXPECT_TRUE(batch_sizes(mixed, TileType::Goal).empty());
  for (TileType type : {TileType::Ground, TileType::Deadly, TileType::Checkpoint, TileType::Goal}) {
    EXPECT_TRUE(batch_sizes(TileSet::empty(), type).empty());
  }
}

TEST(TileSet, LiveCountFollowsCopiesAndDrops) {
  const long before = live_count<TileSet>();
  {
    TileSet a = TileSet::with_size(2, 2);
    TileSet b = a;
    TileSet c = std::move(a);
    // The moved-from a still counts, because it lives until the end of the block.
    EXPECT_EQ(live_count<TileSet>(), before + 3);
    // Assignment replaces the contents of b without creating or destroying a counted object.
    b = c;
    EXPECT_EQ(live_count<TileSet>(), before + 3);
  }
  EXPECT_EQ(live_count<TileSet>(), before);
}
