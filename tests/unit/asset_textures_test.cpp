// Checks the committed textures against the layout the phases draw them in: the title
// fills the window and leaves the prompt's place clear, the prompt fits where it is drawn,
// and the heart fits inside the circle its marker runs on. tools/make_textures makes them,
// each in sets of one, two and three image pixels a window pixel (drawing/texture_file.h):
// every set is the same picture at its own size, and every fully transparent pixel holds
// the grey the images are drawn over.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "../support/readable_name.h"
#include "drawing/image.h"
#include "drawing/image_shrink.h"
#include "drawing/texture_file.h"

namespace {

constexpr int WINDOW_SIZE = 800;      // the title's size, window pixels
constexpr int PROMPT_X = 200;         // where the title phase draws press_enter.png
constexpr int PROMPT_Y = 475;
constexpr int HEART_MAX_SIZE = 260;   // the end's marker circles at 200 from the centre
constexpr std::uint8_t CLEAR_GREY = 80;  // sRGB byte of the grey the game clears to

Image read(const std::string& name) {
  return load_png(std::string(GLIMMERWELL_SOURCE_DIR) + "/assets/textures/" + name);
}

std::uint8_t alpha(const Image& image, int x, int y) {
  return image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 4 + 3];
}

int count_opaque(const Image& image, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) count += alpha(image, x, y) > 0 ? 1 : 0;
  return count;
}

TEST(AssetTextures, TitleFillsTheWindowAndLeavesThePromptsPlaceClear) {
  const Image title = read("title.png");
  const Image prompt = read("press_enter.png");
  ASSERT_EQ(title.width, WINDOW_SIZE);
  ASSERT_EQ(title.height, WINDOW_SIZE);
  const int prompt_right = PROMPT_X + prompt.width, prompt_bottom = PROMPT_Y + prompt.height;
  EXPECT_EQ(count_opaque(title, PROMPT_X, PROMPT_Y, prompt_right, prompt_bottom), 0);
  // Mostly see-through, so the grey background shows.
  EXPECT_LT(count_opaque(title, 0, 0, WINDOW_SIZE, WINDOW_SIZE), WINDOW_SIZE * WINDOW_SIZE / 2);
}

TEST(AssetTextures, PromptFitsTheWindowWhereItIsDrawn) {
  const Image prompt = read("press_enter.png");
  EXPECT_LE(PROMPT_X + prompt.width, WINDOW_SIZE);
  EXPECT_LE(PROMPT_Y + prompt.height, WINDOW_SIZE);
  EXPECT_GT(count_opaque(prompt, 0, 0, prompt.width, prompt.height), 0);
}

TEST(AssetTextures, HeartFitsInsideTheMarkersCircleAndIsSolidInTheMiddle) {
  const Image heart = read("heart.png");
  EXPECT_LE(heart.width, HEART_MAX_SIZE);
  EXPECT_LE(heart.height, HEART_MAX_SIZE);
  ASSERT_GT(heart.width, 0);
  EXPECT_EQ(alpha(heart, heart.width / 2, heart.height / 2), 255);
  EXPECT_EQ(alpha(heart, 0, 0), 0);
}

struct SetCase {
  const char* file;  // the first set's
  int density;
};

void PrintTo(const SetCase& c, std::ostream* os) {
  *os << texture_set_file(c.file, c.density);
}

class TextureSet : public testing::TestWithParam<SetCase> {};

// Each sharper set holds `density` pixels for every pixel of the first, and,
// averaged down to the first's size, shows the same picture: each channel
// within a few steps on the whole (edges are drawn afresh at each size).
TEST_P(TextureSet, IsTheFirstSetsPictureAtItsDensity) {
  const SetCase c = GetParam();
  const Image first = read(c.file);
  const Image set = read(texture_set_file(c.file, c.density));
  ASSERT_EQ(set.width, first.width * c.density);
  ASSERT_EQ(set.height, first.height * c.density);
  const Image shrunk = shrink_to_fit(set, std::max(first.width, first.height));
  ASSERT_EQ(shrunk.width, first.width);
  ASSERT_EQ(shrunk.height, first.height);
  // Colour counts only as far as it shows: weighted by the larger alpha of the two.
  double difference = 0.0, weight = 0.0;
  for (std::size_t i = 0; i < first.rgba.size(); i += 4) {
    const int cover = std::max(first.rgba[i + 3], shrunk.rgba[i + 3]);
    for (std::size_t k = 0; k < 3; ++k) {
      difference += cover * std::abs(first.rgba[i + k] - shrunk.rgba[i + k]);
      weight += cover;
    }
    difference += 255.0 * std::abs(first.rgba[i + 3] - shrunk.rgba[i + 3]);
    weight += 255.0;
  }
  EXPECT_LT(difference / weight, 2.0) << "steps a channel on the whole";
}

// The drawing filters the images' edges in straight alpha over the clear
// grey (drawing/texture_file.h): no other colour may hide in a transparent pixel.
TEST_P(TextureSet, EveryFullyTransparentPixelHoldsTheClearGrey) {
  const SetCase c = GetParam();
  const Image set = read(texture_set_file(c.file, c.density));
  long transparent = 0, other = 0;
  for (std::size_t i = 0; i < set.rgba.size(); i += 4) {
    if (set.rgba[i + 3] != 0) continue;
    ++transparent;
    other += set.rgba[i] != CLEAR_GREY || set.rgba[i + 1] != CLEAR_GREY || set.rgba[i + 2] != CLEAR_GREY;
  }
  EXPECT_GT(transparent, 0);
  EXPECT_EQ(other, 0) << "of " << transparent << " transparent pixels";
}

INSTANTIATE_TEST_SUITE_P(
    Sets, TextureSet,
    testing::Values(SetCase{"title.png", 1}, SetCase{"title.png", 2}, SetCase{"title.png", 3},
                    SetCase{"press_enter.png", 1}, SetCase{"press_enter.png", 2},
                    SetCase{"press_enter.png", 3}, SetCase{"heart.png", 1}, SetCase{"heart.png", 2},
                    SetCase{"heart.png", 3}),
    ReadableName());

}  // namespace
