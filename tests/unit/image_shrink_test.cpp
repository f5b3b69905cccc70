// Shrinking the window's icon to fit: the size it comes out at, and that the
// box filter averages what it covers in linear light without letting
// transparent pixels lend their colour.
#include "drawing/image_shrink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "../support/readable_name.h"

namespace {

constexpr int ICON_SIDE = 256;  // pixels, as the window caps its icon

Image filled(int width, int height, std::vector<std::uint8_t> rgba) {
  Image image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), rgba.begin(), rgba.end());
  return image;
}

std::vector<std::uint8_t> pixel(const Image& image, int x, int y) {
  const auto at = image.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * image.width + x) * 4;
  return {at, at + 4};
}

struct SizeCase {
  int width, height;        // the icon's size
  int out_width, out_height;  // the size it is handed on at
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height << " becomes " << c.out_width << "x" << c.out_height;
}

class ShrinkToFit : public testing::TestWithParam<SizeCase> {};

TEST_P(ShrinkToFit, KeepsTheAspectWithinTheCap) {
  const SizeCase c = GetParam();
  const Image out = shrink_to_fit(filled(c.width, c.height, {10, 200, 90, 255}), ICON_SIDE);
  EXPECT_EQ(out.width, c.out_width);
  EXPECT_EQ(out.height, c.out_height);
  ASSERT_EQ(out.rgba.size(), static_cast<std::size_t>(out.width * out.height * 4));
  // A flat colour stays exactly that colour.
  EXPECT_EQ(pixel(out, out.width - 1, out.height - 1), (std::vector<std::uint8_t>{10, 200, 90, 255}));
}

INSTANTIATE_TEST_SUITE_P(Icons, ShrinkToFit,
                         testing::Values(SizeCase{128, 128, 128, 128}, SizeCase{256, 256, 256, 256},
                                         SizeCase{2048, 2048, 256, 256}, SizeCase{257, 257, 256, 256},
                                         SizeCase{1000, 500, 256, 128}, SizeCase{300, 3000, 26, 256},
                                         SizeCase{100000, 1, 256, 1}),
                         ReadableName());

TEST(ShrinkToFitAveraging, BlackAndWhiteStripesAverageToMidGreyInLinearLight) {
  // 512x512 of one-pixel black and white columns, halved: each output pixel
  // covers one of each, half the light of white, which is sRGB 188 (not 128).
  Image image = filled(512, 512, {0, 0, 0, 255});
  for (int y = 0; y < 512; ++y) {
    for (int x = 1; x < 512; x += 2) {
      for (int c = 0; c < 3; ++c) image.rgba[(static_cast<std::size_t>(y) * 512 + x) * 4 + c] = 255;
    }
  }
  const Image out = shrink_to_fit(image, ICON_SIDE);
  ASSERT_EQ(out.width, 256);
  EXPECT_EQ(pixel(out, 100, 100), (std::vector<std::uint8_t>{188, 188, 188, 255}));
}

TEST(ShrinkToFitAveraging, TransparentPixelsLendNoColourAndHalveTheCover) {
  // Opaque red beside fully transparent green, halved: red at half cover.
  Image image = filled(512, 512, {255, 0, 0, 255});
  for (int y = 0; y < 512; ++y) {
    for (int x = 1; x < 512; x += 2) {
      const std::size_t at = (static_cast<std::size_t>(y) * 512 + x) * 4;
      image.rgba[at] = 0;
      image.rgba[at + 1] = 255;
      image.rgba[at + 3] = 0;
    }
  }
  const Image out = shrink_to_fit(image, ICON_SIDE);
  EXPECT_EQ(pixel(out, 7, 9), (std::vector<std::uint8_t>{255, 0, 0, 128}));
}

TEST(ShrinkToFitAveraging, ANonIntegerRatioWeighsEachPixelByTheAreaItCovers) {
  // 3 columns into 2: the middle column is split evenly between both outputs,
  // so a white middle between black ones gives each a third of white's light.
  Image image = filled(3 * 128, 1, {0, 0, 0, 255});
  for (int x = 1; x < 3 * 128; x += 3) {
    for (int c = 0; c < 3; ++c) image.rgba[static_cast<std::size_t>(x) * 4 + c] = 255;
  }
  const Image out = shrink_to_fit(image, ICON_SIDE);
  ASSERT_EQ(out.width, 2 * 128);
  // 255 * (1.055 * (1/3)^(1/2.4) - 0.055) = 156
  EXPECT_EQ(pixel(out, 0, 0), (std::vector<std::uint8_t>{156, 156, 156, 255}));
  EXPECT_EQ(pixel(out, 1, 0), (std::vector<std::uint8_t>{156, 156, 156, 255}));
}

}  // namespace
