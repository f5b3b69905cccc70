// The game's 800 x 800 picture drawn at a screen's size by the OpenGL canvas,
// into framebuffers as large as full HD and 4K screens: it fills the largest
// centred square, the bars beside it keep the clear grey, the screen fade
// covers them too, and text is rasterised at the screen's size, so its stems
// reach the full text colour as the glyphs at that size do; images are drawn
// from the set made for the picture's scale, as sharp as that set.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <ostream>
#include <vector>

#include "drawing/glyph_cache.h"
#include "drawing/image.h"
#include "drawing/text.h"
#include "drawing/texture_file.h"
#include "game/game.h"
#include "platform/gl_canvas.h"
#include "platform/window.h"
#include "../support/readable_name.h"
#include "../support/screen_framebuffer.h"

namespace {

using Rgb = std::array<int, 3>;

constexpr Colour BLACK{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Rgb GREY{80, 80, 80};
constexpr Rgb TEXT{249, 249, 249};
const char* const FONT = "assets/fonts/FiraSans-Regular.ttf";

using Screen = ScreenFramebuffer;

// Within one step of each component (the blend's rounding).
testing::AssertionResult near(Rgb actual, Rgb expected) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(actual[i] - expected[i]) > 1) {
      return testing::AssertionFailure() << "got " << actual[0] << "," << actual[1] << ","
                                         << actual[2] << ", not " << expected[0] << ","
                                         << expected[1] << "," << expected[2];
    }
  }
  return testing::AssertionSuccess();
}

class ScreenSize : public testing::Test {
 protected:
  Window window;
  GlCanvas canvas{FramebufferEncoding::Srgb};
};

// A full HD screen: the picture is the centred 1080 x 1080 square (from x 420
// to 1500), its black view exactly there, the bars grey; then a half-white
// fade lightens bars and picture alike.
TEST_F(ScreenSize, ThePictureFillsTheCentredSquareAndTheFadeCoversTheBars) {
  Screen screen(1920, 1080);
  ASSERT_TRUE(screen.complete());
  const PicturePlacement picture = centred_picture(screen.size(), {800.0, 800.0});
  EXPECT_EQ(picture.x, 420.0);
  EXPECT_EQ(picture.y, 0.0);
  EXPECT_EQ(picture.scale, 1.35);
  for (const bool fading : {false, true}) {
    canvas.begin_frame(screen.size(), picture);
    canvas.clear(CLEAR_COLOUR);
    // More than the view: only the view's part shows.
    canvas.fill_rect(Transform::identity(), -100.0, -100.0, 1000.0, 1000.0, BLACK);
    if (fading) canvas.fill_screen({1.0f, 1.0f, 1.0f, 0.5f});
    canvas.end_frame();
    screen.read();
    // Half of white over the grey and over black, blended in linear light.
    const Rgb bar = fading ? Rgb{194, 194, 194} : GREY;
    const Rgb view = fading ? Rgb{188, 188, 188} : Rgb{0, 0, 0};
    for (int y : {0, 540, 1079}) {
      SCOPED_TRACE(testing::Message() << (fading ? "fading, " : "") << "row " << y);
      EXPECT_TRUE(near(screen.at(0, y), bar));
      EXPECT_TRUE(near(screen.at(419, y), bar));
      EXPECT_TRUE(near(screen.at(1500, y), bar));
      EXPECT_TRUE(near(screen.at(1919, y), bar));
      EXPECT_TRUE(near(screen.at(420, y), view));
      EXPECT_TRUE(near(screen.at(1499, y), view));
    }
  }
}

// How many pixels of the last read show exactly the text colour.
long full_text_pixels(const Screen& screen, int side) {
  long count = 0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) count += screen.at(x, y) == TEXT ? 1 : 0;
  }
  return count;
}

// Text at a 4K screen's height: each line of the end's size (20 points, 27
// window pixels) is drawn from glyphs of 73 pixels, and about as many pixels
// reach the full text colour as the glyphs have texels of full coverage. A
// glyph of 27 pixels stretched 2.7 times would reach it on only a few.
TEST_F(ScreenSize, TextAt2160PixelsIsRasterisedAtThatSizeAndSharp) {
  constexpr int SIDE = 2160;
  constexpr double SCALE = SIDE / 800.0;
  const std::string text = "Illuminated lilies";
  std::unique_ptr<GlyphCache> glyphs = GlyphCache::open(FONT);
  ASSERT_NE(glyphs, nullptr);
  const std::uint32_t pixel_size = pixel_size_for_points(20);
  const std::uint32_t raster_size = raster_pixel_size(pixel_size, SCALE);
  EXPECT_EQ(raster_size, 73u);

  Screen screen(SIDE, SIDE);
  ASSERT_TRUE(screen.complete());
  canvas.begin_frame(screen.size(), centred_picture(screen.size(), {800.0, 800.0}));
  canvas.clear(CLEAR_COLOUR);
  draw_text_lines(canvas, *glyphs, text, 20, TextAnchor::Centre, 400.0, 400.0, 30.0,
                  Transform::identity());
  canvas.end_frame();
  screen.read();
  const long drawn = full_text_pixels(screen, SIDE);

  long full_texels = 0;  // of the glyphs at 73 pixels
  for (const char32_t ch : decode_utf8(text)) {
    const Glyph* glyph = glyphs->find(raster_size, ch);
    ASSERT_NE(glyph, nullptr);
    const GlyphAtlasPage& page = *glyphs->pages()[static_cast<std::size_t>(glyph->page)];
    for (int y = glyph->atlas_y; y < glyph->atlas_y + glyph->height; ++y) {
      for (int x = glyph->atlas_x; x < glyph->atlas_x + glyph->width; ++x) {
        full_texels += page.alpha[static_cast<std::size_t>(y) * GlyphAtlasPage::SIZE + x] == 255;
      }
    }
  }
  // Pen positions are not whole pixels: filtering may take a column off a stem.
  EXPECT_GE(drawn, full_texels * 6 / 10) << full_texels << " full texels";
  EXPECT_LE(drawn, full_texels * 11 / 10) << full_texels << " full texels";
  // The line stays where it is at 800 x 800: centred on x 400, baseline 400
  // (1080 screen pixels), the stems reaching above it.
  long above = 0, below = 0;
  for (int x = 0; x < SIDE; ++x) {
    above += screen.at(x, 1070) == TEXT;
    below += screen.at(x, 1090) == TEXT;
  }
  EXPECT_GT(above, 0);
  EXPECT_EQ(below, 0);
}

struct ImageCase {
  int side;     // of the picture, screen pixels
  int density;  // of the set it takes
};

void PrintTo(const ImageCase& c, std::ostream* os) {
  *os << "a picture " << c.side << " pixels a side takes the set of " << c.density;
}

class ScreenImages : public ScreenSize, public testing::WithParamInterface<ImageCase> {};

// The prompt, the finest strokes of the images, in a picture 1080 and 2160
// pixels a side: drawn from the set of two and of three pixels a window pixel,
// shrunk a little, about as many pixels reach the full text colour as that
// set's texels of full text colour cover on the screen. The first set
// stretched 1.35 or 2.7 times would blur the strokes' edges over 1 or 2 more
// pixels and reach it on far fewer.
TEST_P(ScreenImages, ImagesAreDrawnFromTheSetOfThePicturesScaleAndSharp) {
  const ImageCase c = GetParam();
  const double scale = c.side / 800.0;
  Screen screen(c.side, c.side);
  ASSERT_TRUE(screen.complete());
  canvas.expect_drawable(screen.size());
  TextureFile prompt;
  prompt.load(canvas, "press_enter.png");
  ASSERT_EQ(prompt.density(), c.density);

  canvas.begin_frame(screen.size(), centred_picture(screen.size(), {800.0, 800.0}));
  canvas.clear(CLEAR_COLOUR);
  prompt.draw(canvas, Transform::identity(), 200.0, 475.0);
  canvas.end_frame();
  screen.read();
  long drawn = 0;
  for (int y = 0; y < c.side; ++y) {
    for (int x = 0; x < c.side; ++x) drawn += screen.at(x, y) == TEXT;
  }

  const Image set = load_png(texture_set_file("assets/textures/press_enter.png", c.density));
  long full_texels = 0;
  for (std::size_t i = 0; i < set.rgba.size(); i += 4) {
    full_texels += set.rgba[i] == TEXT[0] && set.rgba[i + 3] == 255;
  }
  const double expected = static_cast<double>(full_texels) * (scale / c.density) * (scale / c.density);
  EXPECT_GE(static_cast<double>(drawn), expected * 0.6) << full_texels << " full texels";
  EXPECT_LE(static_cast<double>(drawn), expected * 1.1) << full_texels << " full texels";
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenImages,
                         testing::Values(ImageCase{1080, 2}, ImageCase{2160, 3}),
                         ReadableName());

}  // namespace
