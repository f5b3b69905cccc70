// Tiles marked over an area and handed back as a few rectangles, and the parts
// of an image that can show when it is filtered: every pixel within one pixel
// of one that is not fully transparent lies in them, and little else.
#include "drawing/tile_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drawing/image_cover.h"

namespace {

using Rects = std::vector<PixelRect>;

TEST(TileGrid, ABoxMarksEveryTileItTouchesAndNoneOutsideTheArea) {
  TileGrid grid(100, 50, 16);  // 7 x 4 tiles, the last ones cut to 4 and 2 pixels
  EXPECT_EQ(grid.columns(), 7);
  EXPECT_EQ(grid.rows(), 4);
  grid.mark_box(15.5, 0.0, 16.5, 1.0);  // across the first two tiles of the top row
  grid.mark_box(-50.0, -50.0, -1.0, 10.0);  // wholly outside
  grid.mark_box(200.0, 0.0, 300.0, 50.0);
  grid.mark_box(96.0, 48.0, 1e9, 1e9);  // the last, cut tile
  EXPECT_EQ(grid.rects(), (Rects{{0, 0, 32, 16}, {96, 48, 4, 2}}));
}

TEST(TileGrid, RunsAlongARowAreOneRectAndTheSameColumnsBelowGrowIt) {
  TileGrid grid(96, 64, 16);
  for (int row : {0, 1, 2}) {
    grid.mark(1, row);
    grid.mark(2, row);
  }
  grid.mark(4, 1);
  grid.mark(0, 3);
  EXPECT_EQ(grid.rects(), (Rects{{16, 0, 32, 48}, {64, 16, 16, 16}, {0, 48, 16, 16}}));
  EXPECT_FALSE(grid.all_marked());
  grid.mark_all();
  EXPECT_TRUE(grid.all_marked());
  EXPECT_EQ(grid.rects(), (Rects{{0, 0, 96, 64}}));
  grid.clear();
  EXPECT_TRUE(grid.rects().empty());
}

Image transparent(int width, int height) {
  return Image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
}

void set_alpha(Image& image, int x, int y, std::uint8_t alpha) {
  image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] = alpha;
}

TEST(VisibleParts, AFullyTransparentImageHasNone) {
  EXPECT_TRUE(visible_parts(transparent(40, 40)).empty());
}

// A pixel colours, when filtered, the pixels beside it: its band of rows
// holds it and them.
TEST(VisibleParts, APixelShowsItselfAndThePixelsBesideItInItsBand) {
  Image image = transparent(64, 64);
  set_alpha(image, 20, 21, 1);
  EXPECT_EQ(visible_parts(image), (Rects{{19, 16, 3, 8}}));
}

TEST(VisibleParts, APixelAtABandsEdgeShowsInTheBandBesideItToo) {
  Image image = transparent(64, 64);
  set_alpha(image, 30, 23, 255);
  EXPECT_EQ(visible_parts(image), (Rects{{29, 16, 3, 16}}));
}

TEST(VisibleParts, RunsCloseTogetherAreJoinedAndRunsFarApartAreNot) {
  Image close = transparent(64, 8);
  set_alpha(close, 10, 3, 255);
  set_alpha(close, 10 + 3 + COVER_GAP, 3, 255);
  EXPECT_EQ(visible_parts(close), (Rects{{9, 0, 3 + COVER_GAP + 3, 8}}));
  Image apart = transparent(64, 8);
  set_alpha(apart, 10, 3, 255);
  set_alpha(apart, 10 + 3 + COVER_GAP + 1, 3, 255);
  EXPECT_EQ(visible_parts(apart), (Rects{{9, 0, 3, 8}, {9 + 3 + COVER_GAP + 1, 0, 3, 8}}));
}

TEST(VisibleParts, PartsAtTheImagesEdgesAreCutToIt) {
  Image image = transparent(40, 20);
  set_alpha(image, 39, 19, 255);
  EXPECT_EQ(visible_parts(image), (Rects{{38, 16, 2, 4}}));
}

}  // namespace
