// Checks the committed textures against the layout the phases draw them in: the title
// fills the window and leaves the prompt's place clear, the prompt fits where it is drawn,
// and the heart fits inside the circle its marker runs on. tools/make_textures makes them,
// at TEXTURE_DENSITY image pixels a window pixel.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/texture_file.h"

namespace {

// Window pixels in image pixels.
constexpr int image_pixels(double window_pixels) {
  return static_cast<int>(window_pixels * TEXTURE_DENSITY + 0.5);
}

constexpr int WINDOW_SIZE = image_pixels(800);  // the title's size
constexpr int PROMPT_X = image_pixels(200);     // where the title phase draws press_enter.png
constexpr int PROMPT_Y = image_pixels(475);
constexpr int HEART_MAX_SIZE = image_pixels(260);  // the end's marker circles at 200 from the centre

struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t alpha(int x, int y) const {
    return pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4 + 3];
  }
};

Rgba read(const char* name) {
  const std::string path = std::string(GLIMMERWELL_SOURCE_DIR) + "/assets/textures/" + name;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgba out;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return out;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0)
    ADD_FAILURE() << path << ": " << image.message;
  return out;
}

int count_opaque(const Rgba& image, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) count += image.alpha(x, y) > 0 ? 1 : 0;
  return count;
}

TEST(AssetTextures, TitleFillsTheWindowAndLeavesThePromptsPlaceClear) {
  const Rgba title = read("title.png");
  const Rgba prompt = read("press_enter.png");
  ASSERT_EQ(title.width, WINDOW_SIZE);
  ASSERT_EQ(title.height, WINDOW_SIZE);
  const int prompt_right = PROMPT_X + prompt.width, prompt_bottom = PROMPT_Y + prompt.height;
  EXPECT_EQ(count_opaque(title, PROMPT_X, PROMPT_Y, prompt_right, prompt_bottom), 0);
  // Mostly see-through, so the grey background shows.
  EXPECT_LT(count_opaque(title, 0, 0, WINDOW_SIZE, WINDOW_SIZE), WINDOW_SIZE * WINDOW_SIZE / 2);
}

TEST(AssetTextures, PromptFitsTheWindowWhereItIsDrawn) {
  const Rgba prompt = read("press_enter.png");
  EXPECT_LE(PROMPT_X + prompt.width, WINDOW_SIZE);
  EXPECT_LE(PROMPT_Y + prompt.height, WINDOW_SIZE);
  EXPECT_GT(count_opaque(prompt, 0, 0, prompt.width, prompt.height), 0);
}

TEST(AssetTextures, HeartFitsInsideTheMarkersCircleAndIsSolidInTheMiddle) {
  const Rgba heart = read("heart.png");
  EXPECT_LE(heart.width, HEART_MAX_SIZE);
  EXPECT_LE(heart.height, HEART_MAX_SIZE);
  ASSERT_GT(heart.width, 0);
  EXPECT_EQ(heart.alpha(heart.width / 2, heart.height / 2), 255);
  EXPECT_EQ(heart.alpha(0, 0), 0);
}

}  // namespace
