// The OpenGL canvas on the game's own window and context (SDL's offscreen
// driver): colours come out on screen as written, textures keep their pixels,
// alpha blends, and a frame takes as few draw calls as its texture changes allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/glyph_cache.h"
#include "drawing/image.h"
#include "drawing/text.h"
#include "platform/gl_canvas.h"
#include "platform/window.h"
#include "world/tile.h"

// Counts heap allocations while `counting` is set, to check that a frame
// allocates nothing. Not under AddressSanitizer, which owns the allocator.
namespace {
bool counting = false;
long allocations = 0;
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
#define COUNTING_ALLOCATIONS 1
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// GCC takes the replacement pair for a mismatch of new and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
#pragma GCC diagnostic pop
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#endif

namespace {

constexpr double VIEW_SIZE = WINDOW_SIZE;

const std::string FONT_PATH = GLIMMERWELL_SOURCE_DIR "/assets/fonts/FiraSans-Regular.ttf";

using Rgb = std::array<int, 3>;

constexpr Colour CLEAR_GREY{0.314f, 0.314f, 0.314f, 1.0f};
constexpr Colour MARKER_BLUE{0.235f, 0.627f, 0.816f, 1.0f};
constexpr Colour BLACK{0.0f, 0.0f, 0.0f, 1.0f};

// One game window with its GL 3.2 core context for the whole suite.
class GlCanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window = std::make_unique<Window>(); }
  static void TearDownTestSuite() { window.reset(); }
  void SetUp() override {
    ASSERT_NE(window, nullptr);
    const PixelSize drawable = window->drawable_size();
    ASSERT_EQ(drawable.width, WINDOW_SIZE);
    ASSERT_EQ(drawable.height, WINDOW_SIZE);
    canvas = std::make_unique<GlCanvas>();
  }
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

  void begin() { canvas->begin_frame({WINDOW_SIZE, WINDOW_SIZE}, {{VIEW_SIZE, VIEW_SIZE}}); }

  // The pixel at window coordinates (x, y), y down, from the bound read buffer.
  static Rgb pixel(int x, int y) {
    std::uint8_t rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, WINDOW_SIZE - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }

  // The whole window, RGBA, rows from the bottom, from the bound read buffer.
  static std::vector<std::uint8_t> window_pixels() {
    std::vector<std::uint8_t> rgba(WINDOW_SIZE * WINDOW_SIZE * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WINDOW_SIZE, WINDOW_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  // How many channel values two pictures of the same size differ in.
  static long differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    long count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
  }

  static void expect_near(Rgb actual, Rgb expected, int tolerance) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(actual[i], expected[i], tolerance)
          << "got " << actual[0] << "," << actual[1] << "," << actual[2];
    }
  }

  static inline std::unique_ptr<Window> window;
  std::unique_ptr<GlCanvas> canvas;
};

TEST_F(GlCanvasTest, ClearColourShowsAsWritten) {
  begin();
  canvas->clear(CLEAR_GREY);
  canvas->end_frame();
  EXPECT_EQ(pixel(400, 400), (Rgb{80, 80, 80}));
  EXPECT_EQ(pixel(0, 0), (Rgb{80, 80, 80}));
}

TEST_F(GlCanvasTest, FilledRectShowsAsWrittenOnlyInsideItself) {
  begin();
  canvas->clear(CLEAR_GREY);
  canvas->fill_rect(Transform{}.translated(100, 200), 0, 0, 50, 20, MARKER_BLUE);
  canvas->end_frame();
  EXPECT_EQ(pixel(100, 200), (Rgb{60, 160, 208}));
  EXPECT_EQ(pixel(149, 219), (Rgb{60, 160, 208}));
  EXPECT_EQ(pixel(150, 219), (Rgb{80, 80, 80}));
  EXPECT_EQ(pixel(149, 220), (Rgb{80, 80, 80}));
}

TEST_F(GlCanvasTest, TexturePixelsShowAsStoredAndTexturesAreCounted) {
  const long before = live_count<Texture>();
  Image image{2, 2, {}};
  image.rgba = {10, 128, 250, 255, 200, 30, 90, 255, 0, 0, 0, 0, 255, 255, 255, 255};
  auto texture = canvas->make_texture(image);
  EXPECT_EQ(live_count<Texture>(), before + 1);
  // Scaled up 10 times so that each texel's centre area is unfiltered.
  begin();
  canvas->clear(CLEAR_GREY);
  canvas->image(Transform{}.translated(300, 300).scaled(10, 10), *texture, 0, 0);
  canvas->end_frame();
  EXPECT_EQ(pixel(302, 302), (Rgb{10, 128, 250}));
  EXPECT_EQ(pixel(317, 302), (Rgb{200, 30, 90}));
  EXPECT_EQ(pixel(302, 317), (Rgb{80, 80, 80}));  // transparent texel
  EXPECT_EQ(pixel(317, 317), (Rgb{255, 255, 255}));
  texture.reset();
  EXPECT_EQ(live_count<Texture>(), before);
}

TEST_F(GlCanvasTest, HalfTransparentRectBlendsInLinearLight) {
  ASSERT_TRUE(canvas->srgb_framebuffer());
  begin();
  canvas->clear(BLACK);
  canvas->fill_rect(Transform{}, 0, 0, 800, 800, Colour{1, 1, 1, 0.5f});
  canvas->end_frame();
  // Half of white's light: sRGB 0.735.
  expect_near(pixel(400, 400), Rgb{188, 188, 188}, 1);
}

TEST_F(GlCanvasTest, TransparentOverlayChangesNothing) {
  begin();
  canvas->clear(CLEAR_GREY);
  canvas->fill_rect(Transform{}, 0, 0, 800, 800, MARKER_BLUE);
  canvas->fill_rect(Transform{}, 0, 0, 800, 800, Colour{0.314f, 0.314f, 0.314f, 0.0f});
  canvas->end_frame();
  EXPECT_EQ(pixel(400, 400), (Rgb{60, 160, 208}));
}

TEST_F(GlCanvasTest, TriangleBatchesAllDrawInOneCall) {
  begin();
  canvas->clear(CLEAR_GREY);
  // Left half as one batch, right half as two, mapped from a -1..1 square.
  const Transform view = Transform{}.translated(400, 400).scaled(400, 400);
  canvas->triangle_list(view, MARKER_BLUE, [](const TriangleSink& sink) {
    const Vec2 left[6] = {{-1, -1}, {0, -1}, {0, 1}, {-1, -1}, {0, 1}, {-1, 1}};
    const Vec2 right_top[3] = {{0, -1}, {1, -1}, {1, 1}};
    const Vec2 right_bottom[3] = {{0, -1}, {1, 1}, {0, 1}};
    sink(left);
    sink(right_top);
    sink(right_bottom);
  });
  canvas->fill_rect(Transform{}, 0, 0, 10, 10, BLACK);
  canvas->end_frame();
  EXPECT_EQ(pixel(200, 600), (Rgb{60, 160, 208}));
  EXPECT_EQ(pixel(700, 100), (Rgb{60, 160, 208}));
  EXPECT_EQ(pixel(500, 700), (Rgb{60, 160, 208}));
  EXPECT_EQ(pixel(5, 5), (Rgb{0, 0, 0}));
  EXPECT_EQ(canvas->draw_calls_last_frame(), 1);
}

// A quarter ring, rings 0 to 2 in two parts (ring 0 to 1, ring 1 to 2).
LayerMeshData quarter_ring() {
  return {{{0.0f, 1.0f, 0.0f, QUARTER_TURN}, {1.0f, 2.0f, 0.0f, QUARTER_TURN}}, {{1, 2}}};
}

// The world's y up, one world unit 800 pixels, the centre in the middle.
const Transform WORLD_TO_WINDOW =
    Transform{}.translated(WINDOW_CENTRE, WINDOW_CENTRE).scaled(WINDOW_SIZE, -WINDOW_SIZE);

TEST_F(GlCanvasTest, ALayerMeshLiesWhereItsRadiiAndTransformPutIt) {
  const std::unique_ptr<LayerMesh> mesh = canvas->make_layer_mesh(quarter_ring());
  ASSERT_EQ(mesh->parts().count(), 2u);
  begin();
  canvas->clear(CLEAR_GREY);
  // Ring 0 to 2 from radius 0.1 to 0.4: part 0 covers 80 to 200 pixels from the centre.
  canvas->layer_mesh(WORLD_TO_WINDOW, *mesh, 0, {0.1f, 0.4f, 2.0f}, MARKER_BLUE);
  canvas->end_frame();
  const auto at = [](double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return pixel(static_cast<int>(WINDOW_CENTRE + radius * std::cos(a)),
                 static_cast<int>(WINDOW_CENTRE - radius * std::sin(a)));
  };
  EXPECT_EQ(at(140, 45), (Rgb{60, 160, 208}));
  EXPECT_EQ(at(140, 5), (Rgb{60, 160, 208}));
  EXPECT_EQ(at(140, 85), (Rgb{60, 160, 208}));
  EXPECT_EQ(at(60, 45), (Rgb{80, 80, 80}));    // inside the inner radius
  EXPECT_EQ(at(260, 45), (Rgb{80, 80, 80}));   // part 1's ring, not drawn
  EXPECT_EQ(at(140, 135), (Rgb{80, 80, 80}));  // another quarter
  EXPECT_EQ(canvas->draw_calls_last_frame(), 1);
  EXPECT_LE(canvas->triangles_drawn_last_frame(), 10);  // a few quads cover a quarter ring

  // The same mesh zoomed out and turned a quarter: only uniforms change.
  begin();
  canvas->clear(CLEAR_GREY);
  canvas->layer_mesh(WORLD_TO_WINDOW.rotated(QUARTER_TURN), *mesh, 1, {0.0f, 0.5f, 2.0f},
                     MARKER_BLUE);
  canvas->end_frame();
  EXPECT_EQ(at(300, 135), (Rgb{60, 160, 208}));
  EXPECT_EQ(at(300, 45), (Rgb{80, 80, 80}));
  EXPECT_EQ(at(150, 135), (Rgb{80, 80, 80}));
}

// A sector is cut out of its quads pixel by pixel: whatever the quads, a
// pixel is coloured exactly when its centre lies inside the sector (within a
// hundredth of a pixel of an edge either may happen). Drawn with and without
// the shortcuts.
TEST_F(GlCanvasTest, ASectorColoursThePixelsWhoseCentresLieInsideIt) {
  const double from = 0.3, to = 2.1;  // radians; the world's y up
  for (Shortcuts shortcuts : {Shortcuts::All, Shortcuts::None}) {
    GlCanvas target(FramebufferEncoding::Probe, shortcuts);
    const std::unique_ptr<LayerMesh> mesh = target.make_layer_mesh(
        {{{0.0f, 1.0f, static_cast<float>(from), static_cast<float>(to)},
          {1.0f, 3.0f, 0.0f, FULL_TURN}}, {{1, 2}}});
    target.begin_frame({WINDOW_SIZE, WINDOW_SIZE}, {{VIEW_SIZE, VIEW_SIZE}});
    target.clear(CLEAR_GREY);
    // Ring 0 to 1 is 80 to 200 pixels from the centre, 1 to 3 is 200 to 440 (a whole ring).
    for (std::size_t part : {0, 1}) {
      target.layer_mesh(WORLD_TO_WINDOW, *mesh, part, {0.1f, 0.4f, 2.0f}, MARKER_BLUE);
    }
    target.end_frame();
    const std::vector<std::uint8_t> rgba = window_pixels();
    long wrong = 0, coloured = 0;
    for (int row = 0; row < WINDOW_SIZE; ++row) {
      for (int x = 0; x < WINDOW_SIZE; ++x) {
        const double dx = x + 0.5 - WINDOW_CENTRE, dy = WINDOW_CENTRE - (WINDOW_SIZE - 1 - row + 0.5);
        const double radius = std::hypot(dx, dy);
        const double angle = std::atan2(dy, dx);  // dy counts up, as in the world
        const double along = std::min(std::fabs(radius * std::sin(angle - from)),
                                      std::fabs(radius * std::sin(angle - to)));
        const bool in_part0 = radius > 80.0 && radius < 200.0 && angle > from && angle < to;
        const bool inside = in_part0 || (radius > 200.0 && radius < 440.0);
        const double nearest_edge =
            std::min({std::fabs(radius - 80.0), std::fabs(radius - 440.0),
                      radius > 80.0 && radius < 200.0 ? along : 1.0,
                      std::fabs(radius - 200.0)});
        if (nearest_edge < 0.01) continue;
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(row) * WINDOW_SIZE + x) * 4;
        const bool blue = p[0] == 60 && p[1] == 160 && p[2] == 208;
        const bool grey = p[0] == 80 && p[1] == 80 && p[2] == 80;
        coloured += blue;
        if (inside ? !blue : !grey) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << (shortcuts == Shortcuts::All ? "with" : "without") << " the shortcuts";
    EXPECT_GT(coloured, 400000);
  }
}

// Two sectors that share an edge both place it with their own rounding; where
// the edge runs exactly through pixel centres (here the diagonal through the
// window's centre), no pixel on it may be left out by both.
TEST_F(GlCanvasTest, SectorsThatShareAnEdgeLeaveNoPixelOutAlongIt) {
  constexpr float EIGHTH = FULL_TURN / 8.0f;  // radians
  for (float turn : {0.0f, QUARTER_TURN, 2.0f * QUARTER_TURN, 3.0f * QUARTER_TURN}) {
    const std::unique_ptr<LayerMesh> mesh = canvas->make_layer_mesh(
        {{{0.0f, 1.0f, turn, turn + EIGHTH}, {0.0f, 2.0f, turn + EIGHTH, turn + 2.0f * EIGHTH}},
         {{1, 2}}});
    begin();
    canvas->clear(CLEAR_GREY);
    canvas->layer_mesh(WORLD_TO_WINDOW, *mesh, 0, {0.05f, 0.45f, 2.0f}, MARKER_BLUE);
    canvas->layer_mesh(WORLD_TO_WINDOW, *mesh, 1, {0.05f, 0.45f, 2.0f}, BLACK);
    canvas->end_frame();
    const std::vector<std::uint8_t> rgba = window_pixels();
    long left_out = 0;
    // The shared edge, 45 degrees turned by `turn`, from 57 to 190 pixels out:
    // pixel centres (400.5 + k, 400.5 + k) from the bottom left, mirrored by quadrant.
    const double edge = turn + EIGHTH;
    for (int k = 40; k < 135; ++k) {
      const int x = std::cos(edge) > 0.0 ? 400 + k : 399 - k;
      const int row = std::sin(edge) > 0.0 ? 400 + k : 399 - k;  // from the bottom, y up as in the world
      const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(row) * WINDOW_SIZE + x) * 4;
      left_out += p[0] == 80 && p[1] == 80 && p[2] == 80;
    }
    EXPECT_EQ(left_out, 0) << "turned by " << turn;
  }
}

// Leaving out alpha-0 shapes and layer meshes and the texture lookup of shapes
// changes no pixel: the same scene with and without the shortcuts, over every
// level of each channel, with shapes of several alphas and a fully
// transparent overlay.
TEST_F(GlCanvasTest, ShortcutsLeaveEveryPixelAsItWas) {
  const auto scene = [](GlCanvas& target) {
    const std::unique_ptr<LayerMesh> mesh = target.make_layer_mesh(quarter_ring());
    target.begin_frame({WINDOW_SIZE, WINDOW_SIZE}, {{VIEW_SIZE, VIEW_SIZE}});
    target.clear(CLEAR_GREY);
    for (int v = 0; v < 256; ++v) {
      const float a = static_cast<float>(v) / 255.0f;
      const float b = static_cast<float>(255 - v) / 255.0f;
      const float c = static_cast<float>((v * 7) % 256) / 255.0f;
      target.fill_rect(Transform{}, v * 3, 0, 3, 800, Colour{a, b, c, 1.0f});
    }
    const float alphas[] = {0.0f, 0.02f, 0.25f, 0.5f, 0.77f, 1.0f};
    for (int i = 0; i < 6; ++i) {
      const Colour colour{0.224f, 0.902f, 0.224f, alphas[i]};
      target.fill_rect(Transform{}, 0, 100 + i * 100, 800, 40, colour);
      target.triangle_list(Transform{}, Colour{1.0f, 0.251f, 0.251f, alphas[i]},
                           [&](const TriangleSink& sink) {
                             const float y = 150.0f + static_cast<float>(i) * 100.0f;
                             const Vec2 strip[6] = {{0, y}, {800, y}, {800, y + 40},
                                                    {0, y}, {800, y + 40}, {0, y + 40}};
                             sink(strip);
                           });
      target.layer_mesh(WORLD_TO_WINDOW.translated(0.1 * i - 0.25, 0.0), *mesh, i % 2,
                        {0.1f, 0.5f, 2.0f}, Colour{0.224f, 0.902f, 0.224f, alphas[i]});
    }
    target.fill_rect(Transform{}, 0, 0, 800, 800, Colour{0.314f, 0.314f, 0.314f, 0.0f});
    target.end_frame();
    return window_pixels();
  };
  GlCanvas plain(FramebufferEncoding::Probe, Shortcuts::None);
  const std::vector<std::uint8_t> expected = scene(plain);
  const std::vector<std::uint8_t> actual = scene(*canvas);
  EXPECT_EQ(differing(expected, actual), 0);
}

// The fade in the clear colour over a frame that drew on a few places only,
// with bars beside the picture: blended only where something was drawn, it
// leaves every pixel as blending it over the whole screen does.
TEST_F(GlCanvasTest, TheFadeInTheClearColourOverAFewShapesLeavesEveryPixelAsItWas) {
  const PicturePlacement with_bars{{VIEW_SIZE, VIEW_SIZE}, 100.0, 0.0, 0.75};
  const auto scene = [&](GlCanvas& target, float fade) {
    target.begin_frame({WINDOW_SIZE, WINDOW_SIZE}, with_bars);
    target.clear(CLEAR_GREY);
    target.fill_rect(Transform{}, 30.5, 40.25, 100, 20, MARKER_BLUE);
    target.fill_rect(Transform{}.translated(500, 500).scaled(0.3, 0.3), 0, 0, 100, 100,
                     Colour{1.0f, 0.251f, 0.251f, 0.6f});
    target.triangle_list(Transform{}, Colour{0.224f, 0.902f, 0.224f, 0.8f},
                         [](const TriangleSink& sink) {
                           const Vec2 triangle[3] = {{300, 300}, {420, 310}, {350, 433.3f}};
                           sink(triangle);
                         });
    target.fill_screen(Colour{CLEAR_GREY.r, CLEAR_GREY.g, CLEAR_GREY.b, fade});
    target.end_frame();
    return window_pixels();
  };
  GlCanvas plain(FramebufferEncoding::Probe, Shortcuts::None);
  for (const float fade : {0.01f, 0.37f, 0.5f, 0.93f, 1.0f}) {
    SCOPED_TRACE(fade);
    const std::vector<std::uint8_t> expected = scene(plain, fade);
    const std::vector<std::uint8_t> actual = scene(*canvas, fade);
    EXPECT_EQ(differing(expected, actual), 0);
  }
}

// An image mostly transparent, one to one and filtered larger and smaller:
// drawn in the tiles that can show alone, each tile's texture coordinates
// interpolated with its own rounding, it differs from the whole image drawn
// by at most one step in a channel, and only here and there.
TEST_F(GlCanvasTest, AnImageDrawnInTheTilesThatCanShowIsTheWholeImageWithinOneStep) {
  const Image title = load_png(GLIMMERWELL_SOURCE_DIR "/assets/textures/title.png");
  const auto scene = [&title](GlCanvas& target) {
    const std::unique_ptr<Texture> image = target.make_texture(title);
    target.begin_frame({WINDOW_SIZE, WINDOW_SIZE}, {{VIEW_SIZE, VIEW_SIZE}});
    target.clear(CLEAR_GREY);
    target.image(Transform{}, *image, 0, 0);
    target.image(Transform{}.translated(13.3, 7.6).scaled(1.37, 1.37), *image, 0, 0);
    target.image(Transform{}.translated(420.2, 400.7).scaled(0.47, 0.47), *image, 0, 0);
    target.end_frame();
    return window_pixels();
  };
  GlCanvas plain(FramebufferEncoding::Probe, Shortcuts::None);
  const std::vector<std::uint8_t> expected = scene(plain);
  const std::vector<std::uint8_t> actual = scene(*canvas);
  long changed = 0;
  int worst = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    changed += expected[i] != actual[i];
    worst = std::max(worst, std::abs(int{expected[i]} - int{actual[i]}));
  }
  EXPECT_LE(worst, 1);
  EXPECT_LT(changed, static_cast<long>(expected.size() / 1000)) << changed << " values differ";
}

// The title's fade: a fade in the clear colour over images alone is folded
// into them when they do not overlap (no draw call of its own), over images
// that overlap it is blended over them; either way each pixel is within a
// step of the fade blended over the whole screen.
TEST_F(GlCanvasTest, AFadeInTheClearColourOverImagesIsTheFadeBlendedOverThemWithinOneStep) {
  const Image title = load_png(GLIMMERWELL_SOURCE_DIR "/assets/textures/title.png");
  const Image prompt = load_png(GLIMMERWELL_SOURCE_DIR "/assets/textures/press_enter.png");
  const auto scene = [&](GlCanvas& target, float fade, double prompt_y) {
    const std::unique_ptr<Texture> title_texture = target.make_texture(title);
    const std::unique_ptr<Texture> prompt_texture = target.make_texture(prompt);
    target.begin_frame({WINDOW_SIZE, WINDOW_SIZE}, {{VIEW_SIZE, VIEW_SIZE}});
    target.clear(CLEAR_GREY);
    target.image(Transform{}, *title_texture, 0, 0);
    target.image(Transform{}, *prompt_texture, 200, prompt_y);
    target.fill_screen(Colour{CLEAR_GREY.r, CLEAR_GREY.g, CLEAR_GREY.b, fade});
    target.end_frame();
    return window_pixels();
  };
  GlCanvas plain(FramebufferEncoding::Probe, Shortcuts::None);
  struct Case {
    double prompt_y;  // 475 where the title phase draws it; 600 over the ground
    int fade_calls;   // the fade's draw calls: none when it is folded
  };
  for (const Case c : {Case{475.0, 0}, Case{600.0, 1}}) {
    scene(*canvas, 0.0f, c.prompt_y);  // no fade: the images' calls alone
    const int image_calls = canvas->draw_calls_last_frame();
    for (const float fade : {0.01f, 0.37f, 0.5f, 0.93f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << "prompt at " << c.prompt_y << ", fade " << fade);
      const std::vector<std::uint8_t> expected = scene(plain, fade, c.prompt_y);
      const std::vector<std::uint8_t> actual = scene(*canvas, fade, c.prompt_y);
      EXPECT_EQ(canvas->draw_calls_last_frame(), image_calls + c.fade_calls);
      int worst = 0;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        worst = std::max(worst, std::abs(int{expected[i]} - int{actual[i]}));
      }
      EXPECT_LE(worst, 1);
    }
  }
}

// A wide image is made in strips of rows, each its own GL texture holding a
// row of its neighbours: filtered larger and smaller, rows of black and white
// show across the seams as they do in an image narrow enough to be one strip.
TEST_F(GlCanvasTest, AnImageMadeInStripsIsFilteredAcrossItsSeamsAsOneTexture) {
  const auto stripes = [](int width) {
    Image image{width, 1200, {}};
    for (int y = 0; y < image.height; ++y) {
      const std::uint8_t v = (y / 2) % 2 == 0 ? 0 : 255;
      for (int x = 0; x < width; ++x) image.rgba.insert(image.rgba.end(), {v, v, v, 255});
    }
    return image;
  };
  GlCanvas plain(FramebufferEncoding::Probe, Shortcuts::None);
  const std::unique_ptr<Texture> narrow = plain.make_texture(stripes(4));     // one strip
  const std::unique_ptr<Texture> wide = plain.make_texture(stripes(1000));    // several
  for (const double scale : {0.61, 1.37}) {
    SCOPED_TRACE(scale);
    plain.begin_frame({WINDOW_SIZE, WINDOW_SIZE}, {{VIEW_SIZE, VIEW_SIZE}});
    plain.clear(CLEAR_GREY);
    plain.image(Transform{}.translated(10, 0.3).scaled(1.0, scale), *narrow, 0, 0);
    plain.image(Transform{}.translated(20, 0.3).scaled(1.0, scale), *wide, 0, 0);
    plain.end_frame();
    int worst = 0;
    for (int y = 0; y < WINDOW_SIZE; ++y) {
      const Rgb a = pixel(11, y), b = pixel(21, y);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[c] - b[c]));
    }
    EXPECT_LE(worst, 1);
  }
}

TEST_F(GlCanvasTest, DrawCallsFollowTextureChanges) {
  Image image{1, 1, {255, 0, 0, 255}};
  auto texture = canvas->make_texture(image);
  begin();
  canvas->clear(CLEAR_GREY);
  canvas->fill_rect(Transform{}, 0, 0, 10, 10, BLACK);
  canvas->fill_rect(Transform{}, 20, 0, 10, 10, MARKER_BLUE);  // same white texture
  canvas->image(Transform{}, *texture, 40, 0);                  // switch: 1
  canvas->image(Transform{}, *texture, 50, 0);
  canvas->fill_rect(Transform{}, 60, 0, 10, 10, BLACK);         // switch: 2
  canvas->end_frame();                                          // 3
  EXPECT_EQ(canvas->draw_calls_last_frame(), 3);
  EXPECT_EQ(pixel(50, 0), (Rgb{255, 0, 0}));
}

TEST_F(GlCanvasTest, MoreVerticesThanTheBufferHoldsStillDrawEveryTriangle) {
  // Overlapping horizontal strips, one triangle pair each, more than fit one
  // buffer, each wide enough to cover pixel centres (so none is left out).
  constexpr int strips = static_cast<int>(GlCanvas::VERTEX_CAPACITY / 6) + 100;
  begin();
  canvas->clear(CLEAR_GREY);
  canvas->triangle_list(Transform{}, MARKER_BLUE, [](const TriangleSink& sink) {
    for (int i = 0; i < strips; ++i) {
      const float h = 10.0f;
      const float y = static_cast<float>(i) * (800.0f - h) / strips;
      const Vec2 quad[6] = {{0, y}, {800, y}, {800, y + h}, {0, y}, {800, y + h}, {0, y + h}};
      sink(quad);
    }
  });
  canvas->end_frame();
  EXPECT_EQ(canvas->draw_calls_last_frame(), 2);
  EXPECT_EQ(pixel(400, 10), (Rgb{60, 160, 208}));
  EXPECT_EQ(pixel(400, 795), (Rgb{60, 160, 208}));
}

TEST_F(GlCanvasTest, GlyphsDrawInTheTextColourAndNewGlyphsReachTheAtlas) {
  auto glyphs = GlyphCache::open(FONT_PATH);
  ASSERT_NE(glyphs, nullptr);
  constexpr std::uint32_t big_points = 200;  // 267 px: strokes tens of pixels thick
  const std::uint32_t pixels = pixel_size_for_points(big_points);
  // The middle of a glyph's image drawn with its baseline origin at (x, y).
  const auto middle = [&](char32_t ch, int x, int y) {
    const Glyph& g = *glyphs->find(pixels, ch);
    return pixel(x + g.left + g.width / 2, y - g.top + g.height / 2);
  };

  begin();
  canvas->clear(CLEAR_GREY);
  draw_text_line(*canvas, *glyphs, "I", big_points, TEXT_COLOUR, Transform{}.translated(100, 400));
  canvas->end_frame();
  EXPECT_EQ(middle(U'I', 100, 400), (Rgb{249, 249, 249}));

  // '-' is rasterised after the page went to GL: the page is uploaded again.
  begin();
  canvas->clear(CLEAR_GREY);
  draw_text_line(*canvas, *glyphs, "-", big_points, TEXT_COLOUR, Transform{}.translated(500, 400));
  canvas->end_frame();
  EXPECT_EQ(middle(U'-', 500, 400), (Rgb{249, 249, 249}));
  EXPECT_EQ(middle(U'I', 100, 400), (Rgb{80, 80, 80}));
}

TEST_F(GlCanvasTest, ARepeatedFrameAllocatesNothing) {
#if !defined(COUNTING_ALLOCATIONS)
  GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#endif
  auto glyphs = GlyphCache::open(FONT_PATH);
  ASSERT_NE(glyphs, nullptr);
  Image image{1, 1, {255, 0, 0, 255}};
  auto texture = canvas->make_texture(image);
  const std::unique_ptr<LayerMesh> mesh = canvas->make_layer_mesh(quarter_ring());
  const auto frame = [&] {
    begin();
    canvas->clear(CLEAR_GREY);
    for (std::size_t part : {0, 1}) {
      canvas->layer_mesh(WORLD_TO_WINDOW, *mesh, part, {0.1f, 0.4f, 2.0f}, MARKER_BLUE);
    }
    for (int pass = 0; pass < 20; ++pass) {
      canvas->triangle_list(Transform{}.translated(400, 400), MARKER_BLUE, [](const TriangleSink& sink) {
        static const std::vector<Vec2> ring(1023, Vec2{1, 1});
        for (int batch = 0; batch < 4; ++batch) sink(ring);
      });
    }
    canvas->image(Transform{}, *texture, 10, 10);
    draw_text_lines(*canvas, *glyphs, "Two lines\nof text", 14, TextAnchor::Left, 14, 28, 21,
                    Transform{});
    canvas->fill_rect(Transform{}, 0, 0, 800, 800, Colour{0.314f, 0.314f, 0.314f, 0.0f});
    canvas->end_frame();
  };
  counting = true;
  allocations = 0;
  frame();  // rasterises the glyphs and uploads their page
  EXPECT_GT(allocations, 0);  // the counter sees them
  allocations = 0;
  frame();
  counting = false;
  EXPECT_EQ(allocations, 0);
}

// A linear target (an RGBA8 framebuffer object): colours go through unconverted.
TEST_F(GlCanvasTest, LinearTargetStillShowsColoursAsWritten) {
  GLuint framebuffer = 0, colour_buffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glGenRenderbuffers(1, &colour_buffer);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_buffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, WINDOW_SIZE, WINDOW_SIZE);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_buffer);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

  {
    GlCanvas linear(FramebufferEncoding::Linear);
    Image image{1, 1, {10, 128, 250, 255}};
    auto texture = linear.make_texture(image);
    linear.begin_frame({WINDOW_SIZE, WINDOW_SIZE}, {{VIEW_SIZE, VIEW_SIZE}});
    linear.clear(CLEAR_GREY);
    linear.fill_rect(Transform{}, 0, 0, 100, 100, MARKER_BLUE);
    linear.image(Transform{}.scaled(10, 10), *texture, 20, 20);
    linear.end_frame();
    EXPECT_EQ(pixel(400, 400), (Rgb{80, 80, 80}));
    EXPECT_EQ(pixel(50, 50), (Rgb{60, 160, 208}));
    EXPECT_EQ(pixel(205, 205), (Rgb{10, 128, 250}));
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &colour_buffer);
  glDeleteFramebuffers(1, &framebuffer);
}

}  // namespace
