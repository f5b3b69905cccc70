// The mipmap levels the game makes for its textures: every level there at
// OpenGL's size, odd sides included, and each averaged in linear light with
// alpha as stored. (That they match the driver's own levels pixel for pixel
// is checked on the real driver, in the GL tests.)
#include "drawing/mipmaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "../support/readable_name.h"

namespace {

Image filled(int width, int height, std::vector<std::uint8_t> rgba) {
  Image image{width, height, {}};
  for (int i = 0; i < width * height; ++i)
    image.rgba.insert(image.rgba.end(), rgba.begin(), rgba.end());
  return image;
}

struct SizeCase {
  int width, height;
  std::vector<int> widths, heights;  // of every level
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class MipmapSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(MipmapSizes, EveryLevelHasOpenGlsSizeDownToOnePixel) {
  const SizeCase& c = GetParam();
  const MipmappedImage mipmapped = with_mipmaps(filled(c.width, c.height, {1, 2, 3, 4}));
  std::vector<int> widths, heights;
  for (const Image& level : mipmapped.levels) {
    widths.push_back(level.width);
    heights.push_back(level.height);
  }
  EXPECT_EQ(widths, c.widths);
  EXPECT_EQ(heights, c.heights);
  EXPECT_TRUE(levels_complete(mipmapped));
}

INSTANTIATE_TEST_SUITE_P(
    ImageSizes, MipmapSizes,
    testing::Values(SizeCase{1, 1, {1}, {1}}, SizeCase{4, 4, {4, 2, 1}, {4, 2, 1}},
                    SizeCase{5, 2, {5, 2, 1}, {2, 1, 1}},  // odd, and one side ends first
                    SizeCase{648,
                             605,
                             {648, 324, 162, 81, 40, 20, 10, 5, 2, 1},
                             {605, 302, 151, 75, 37, 18, 9, 4, 2, 1}}),  // the heart
    ReadableName());

TEST(Mipmaps, AnEmptyImageOrOneWithMissingPixelsHasItselfAlone) {
  EXPECT_EQ(with_mipmaps(Image{}).levels.size(), 1u);
  EXPECT_TRUE(levels_complete(with_mipmaps(Image{})));
  const MipmappedImage short_of_pixels = with_mipmaps(Image{4, 4, std::vector<std::uint8_t>(60)});
  EXPECT_EQ(short_of_pixels.levels.size(), 1u);
  EXPECT_FALSE(levels_complete(short_of_pixels));
}

TEST(Mipmaps, AChainWithALevelMissingOrMisshapenIsNotComplete) {
  MipmappedImage missing = with_mipmaps(filled(8, 8, {0, 0, 0, 255}));
  missing.levels.pop_back();
  EXPECT_FALSE(levels_complete(missing));
  MipmappedImage misshapen = with_mipmaps(filled(8, 8, {0, 0, 0, 255}));
  misshapen.levels[1] = filled(3, 4, {0, 0, 0, 255});
  EXPECT_FALSE(levels_complete(misshapen));
  EXPECT_FALSE(levels_complete(MipmappedImage{}));
}

TEST(Mipmaps, FourPixelsAverageInLinearLightWithAlphaAsStored) {
  // Black and white average to sRGB 188 (half the light), not 128; alpha 0
  // and 255 to 128. Straight alpha, as the driver averages it.
  Image image{2, 2, {0, 0, 0, 255, 255, 255, 255, 0, 255, 255, 255, 255, 0, 0, 0, 0}};
  const MipmappedImage mipmapped = with_mipmaps(image);
  ASSERT_EQ(mipmapped.levels.size(), 2u);
  EXPECT_EQ(mipmapped.levels[1].rgba, (std::vector<std::uint8_t>{188, 188, 188, 128}));
}

TEST(Mipmaps, AnOddSideSamplesBetweenItsPixels) {
  // 3 pixels to 1: the sample falls on the middle pixel's centre.
  Image image{3, 1, {0, 0, 0, 255, 200, 100, 50, 255, 255, 255, 255, 255}};
  const MipmappedImage mipmapped = with_mipmaps(image);
  ASSERT_EQ(mipmapped.levels.size(), 2u);
  EXPECT_EQ(mipmapped.levels[1].rgba, (std::vector<std::uint8_t>{200, 100, 50, 255}));
}

}  // namespace
