// Generates the game's three textures into assets/textures/: the title screen (title.png),
// the blinking prompt (press_enter.png) and the heart of the closing scene (heart.png),
// each at its size in window pixels and in the sharper sets beside it (title@2x.png,
// title@3x.png, ...: two and three image pixels a window pixel, for pictures shown
// larger; drawing/texture_file.h), every set drawn afresh at its own size; and the
// game's icon, assets/icons/glimmerwell.png, for the window and the desktop.
// Shapes are drawn from signed distances with antialiased edges, text with FreeType from
// assets/fonts/FiraSans-Regular.ttf; the output is the same on every run.
// Usage: make_textures [repository root]   (default: the nearest ancestor of the working
// directory that holds the font). Colours are written as the sRGB bytes the game shows.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "drawing/texture_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* FONT_PATH = "assets/fonts/FiraSans-Regular.ttf";
constexpr const char* TEXTURES_DIR = "assets/textures";
constexpr const char* ICON_PATH = "assets/icons/glimmerwell.png";

// ---------------------------------------------------------------------------------------
// Colours: the game's palette as sRGB bytes.

struct Rgb {
  float r, g, b;  // 0..1, sRGB
};
constexpr Rgb from_bytes(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
          static_cast<float>(b) / 255.0f};
}
constexpr Rgb TEXT_RGB = from_bytes(249, 249, 249);        // text colour 0.975
constexpr Rgb GROUND_RGB = from_bytes(60, 160, 208);       // ground 0.235, 0.627, 0.816
constexpr Rgb DEADLY_RGB = from_bytes(255, 64, 64);        // deadly 1.0, 0.251, 0.251
constexpr Rgb CHECKPOINT_RGB = from_bytes(57, 230, 57);    // checkpoint 0.224, 0.902, 0.224
constexpr Rgb MARKER_RGB = from_bytes(255, 158, 15);       // marker 1.0, 0.62, 0.06
constexpr Rgb BACKGROUND_RGB = from_bytes(80, 80, 80);     // window grey 0.314
constexpr Rgb HEART_RIM_RGB = from_bytes(255, 128, 118);   // lighter red for the heart's rim

// ---------------------------------------------------------------------------------------
// Canvas: premultiplied RGBA floats, composited with "over".

// Shapes and text are laid out in design pixels, the window pixels the game
// draws the image at; the image holds `density` of its own pixels to a design
// pixel.
struct Canvas {
  int width = 0;   // image pixels
  int height = 0;
  double density = 1.0;     // image pixels a design pixel
  std::vector<float> rgba;  // premultiplied, rows top to bottom
};

// An image of width x height design pixels, rounded to whole image pixels.
Canvas make_canvas(int width, int height, double density) {
  const auto w = static_cast<int>(std::lround(width * density));
  const auto h = static_cast<int>(std::lround(height * density));
  const auto size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  return Canvas{w, h, density, std::vector<float>(size, 0.0f)};
}

// Lays `colour` at `alpha` (0..1) over the pixel (x, y).
void blend(Canvas& canvas, int x, int y, Rgb colour, float alpha) {
  if (alpha <= 0.0f || x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
  alpha = std::min(alpha, 1.0f);
  float* p = &canvas.rgba[(static_cast<std::size_t>(y) * canvas.width + x) * 4];
  const float keep = 1.0f - alpha;
  p[0] = colour.r * alpha + p[0] * keep;
  p[1] = colour.g * alpha + p[1] * keep;
  p[2] = colour.b * alpha + p[2] * keep;
  p[3] = alpha + p[3] * keep;
}

struct Vec {
  double x, y;
};

// A shape given by its signed distance in pixels (negative inside).
using Distance = std::function<double(Vec)>;

// Fills a shape inside the box [x0, x1) x [y0, y1) (design pixels) with coverage from
// the distance at each image pixel's centre: a ramp one image pixel wide across the edge.
void fill(Canvas& canvas, double x0, double y0, double x1, double y1, const Distance& shape,
          Rgb colour, float alpha = 1.0f) {
  const double k = canvas.density;
  const int left = std::max(static_cast<int>(std::floor(x0 * k)), 0);
  const int top = std::max(static_cast<int>(std::floor(y0 * k)), 0);
  const int right = std::min(static_cast<int>(std::ceil(x1 * k)), canvas.width);
  const int bottom = std::min(static_cast<int>(std::ceil(y1 * k)), canvas.height);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const double d = shape({(x + 0.5) / k, (y + 0.5) / k}) * k;
      const double coverage = std::clamp(0.5 - d, 0.0, 1.0);
      blend(canvas, x, y, colour, static_cast<float>(coverage) * alpha);
    }
  }
}

void fill_all(Canvas& canvas, const Distance& shape, Rgb colour, float alpha = 1.0f) {
  fill(canvas, 0.0, 0.0, canvas.width / canvas.density, canvas.height / canvas.density, shape,
       colour, alpha);
}

// ---------------------------------------------------------------------------------------
// Signed distances of the shapes used.

double length(Vec v) { return std::hypot(v.x, v.y); }

Distance circle(Vec centre, double radius) {
  return [=](Vec p) { return length({p.x - centre.x, p.y - centre.y}) - radius; };
}

// A square of half side `half`, turned by 45 degrees, with corners rounded by `round`.
Distance diamond(Vec centre, double half, double round) {
  const double c = std::numbers::sqrt2 / 2.0;
  return [=](Vec p) {
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    const double u = std::abs(c * (dx + dy)), v = std::abs(c * (dx - dy));
    const double qu = u - (half - round), qv = v - (half - round);
    const double outside = length({std::max(qu, 0.0), std::max(qv, 0.0)});
    return outside + std::min(std::max(qu, qv), 0.0) - round;
  };
}

// A rhombus with half-diagonals `half_x` and `half_y` along the axes (distance exact to
// its edges, slightly under near the corners).
Distance rhombus(Vec centre, double half_x, double half_y) {
  const double scale = half_x * half_y / std::hypot(half_x, half_y);
  return [=](Vec p) {
    return (std::abs(p.x - centre.x) / half_x + std::abs(p.y - centre.y) / half_y - 1.0) * scale;
  };
}

// A four-pointed sparkle: two crossed thin rhombi.
Distance sparkle(Vec centre, double radius) {
  const Distance tall = rhombus(centre, radius * 0.22, radius);
  const Distance wide = rhombus(centre, radius, radius * 0.22);
  return [=](Vec p) { return std::min(tall(p), wide(p)); };
}

// A triangle through three corners (any winding).
Distance triangle(Vec a, Vec b, Vec c) {
  return [=](Vec p) {
    auto edge = [&](Vec s, Vec e) {
      const Vec d{e.x - s.x, e.y - s.y}, w{p.x - s.x, p.y - s.y};
      const double t = std::clamp((w.x * d.x + w.y * d.y) / (d.x * d.x + d.y * d.y), 0.0, 1.0);
      return length({w.x - d.x * t, w.y - d.y * t});
    };
    const double dist = std::min({edge(a, b), edge(b, c), edge(c, a)});
    auto side = [&](Vec s, Vec e) { return (e.x - s.x) * (p.y - s.y) - (e.y - s.y) * (p.x - s.x); };
    const double s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    return inside ? -dist : dist;
  };
}

// One tile of a ring: the annular sector between radii inner..outer and the angles
// centre_angle +- half_angle (radians, y down so angles grow clockwise), shrunk by
// `gap` / 2 on every side so that neighbouring tiles stand apart.
Distance ring_tile(Vec centre, double inner, double outer, double centre_angle,
                   double half_angle, double gap) {
  return [=](Vec p) {
    const Vec d{p.x - centre.x, p.y - centre.y};
    const double r = length(d);
    const double radial = std::abs(r - (inner + outer) / 2.0) - (outer - inner) / 2.0;
    double off = std::atan2(d.y, d.x) - centre_angle;
    off = std::remainder(off, 2.0 * std::numbers::pi);
    const double angular = r * std::sin(std::min(std::abs(off) - half_angle, std::numbers::pi / 2));
    return std::max(radial, angular) + gap / 2.0;
  };
}

// ---------------------------------------------------------------------------------------
// Text with FreeType: unhinted outlines, placed at fractional pen positions.

struct Font {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Font() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

void open_font(Font& font, const fs::path& path) {
  if (FT_Init_FreeType(&font.library) != 0) fatal("FreeType could not start");
  if (FT_New_Face(font.library, path.c_str(), 0, &font.face) != 0)
    fatal(could_not_load(path.string(), "not a font FreeType can read"));
}

void load_glyph(const Font& font, char c) {
  const FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
  if (FT_Load_Char(font.face, static_cast<unsigned char>(c), flags) != 0)
    fatal(std::string("FreeType could not load the glyph '") + c + "'");
}

// The loaded glyph's advance in fractional pixels (16.16 fixed point).
double advance_of(const Font& font) {
  return static_cast<double>(font.face->glyph->linearHoriAdvance) / 65536.0;
}

struct Box {
  double left, top, right, bottom;  // pixels, y down, relative to the pen at the baseline
};

// Sets the face to `pixel_size` pixels, fractions included.
void set_size(const Font& font, double pixel_size) {
  const auto size = static_cast<FT_F26Dot6>(std::lround(pixel_size * 64.0));
  if (FT_Set_Char_Size(font.face, 0, size, 72, 72) != 0)  // 72 dpi: a point is a pixel
    fatal("FreeType could not set the size " + std::to_string(pixel_size));
}

// The ink box of a line of text set from a pen at (0, 0) on the baseline, in the
// pixels of a font of `pixel_size`.
Box ink_box(const Font& font, const std::string& text, double pixel_size) {
  set_size(font, pixel_size);
  Box box{1e9, 1e9, -1e9, -1e9};
  double pen = 0.0;
  for (char c : text) {
    load_glyph(font, c);
    FT_BBox cbox;
    FT_Outline_Get_CBox(&font.face->glyph->outline, &cbox);
    if (cbox.xMax > cbox.xMin) {
      box.left = std::min(box.left, pen + static_cast<double>(cbox.xMin) / 64.0);
      box.right = std::max(box.right, pen + static_cast<double>(cbox.xMax) / 64.0);
      box.top = std::min(box.top, -static_cast<double>(cbox.yMax) / 64.0);
      box.bottom = std::max(box.bottom, -static_cast<double>(cbox.yMin) / 64.0);
    }
    pen += advance_of(font);
  }
  return box;
}

// Draws a line of text with its pen starting at (x, baseline) (design pixels) at
// `pixel_size` design pixels; coverage from FreeType's antialiased rasteriser at the
// image's own size, each glyph shifted by the pen's fractional position.
void draw_text(Canvas& canvas, const Font& font, const std::string& text, int pixel_size, double x,
               double baseline, Rgb colour) {
  set_size(font, pixel_size * canvas.density);
  baseline *= canvas.density;
  double pen = x * canvas.density;
  const double base_floor = std::floor(baseline);
  for (char c : text) {
    load_glyph(font, c);
    FT_GlyphSlot slot = font.face->glyph;
    const double pen_floor = std::floor(pen);
    FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(std::lround((pen - pen_floor) * 64.0)),
                         -static_cast<FT_Pos>(std::lround((baseline - base_floor) * 64.0)));
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
      fatal(std::string("FreeType could not render the glyph '") + c + "'");
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = static_cast<int>(pen_floor) + slot->bitmap_left;
    const int top = static_cast<int>(base_floor) - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned col = 0; col < bitmap.width; ++col) {
        const unsigned char coverage =
            bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col];
        blend(canvas, left + static_cast<int>(col), top + static_cast<int>(row), colour,
              static_cast<float>(coverage) / 255.0f);
      }
    }
    pen += advance_of(font);
  }
}

// Draws a line of text with the middle of its ink box at `centre`.
void draw_text_centred(Canvas& canvas, const Font& font, const std::string& text, int pixel_size,
                       Vec centre, Rgb colour) {
  const Box box = ink_box(font, text, pixel_size);  // design pixels at the design size
  draw_text(canvas, font, text, pixel_size, centre.x - (box.left + box.right) / 2.0,
            centre.y - (box.top + box.bottom) / 2.0, colour);
}

// ---------------------------------------------------------------------------------------
// PNG output: straight-alpha RGBA, 8 bits a channel.

void write_png(const Canvas& canvas, const fs::path& path) {
  auto to_byte = [](float v) {
    return static_cast<png_byte>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  std::vector<png_byte> bytes(canvas.rgba.size());
  for (std::size_t i = 0; i < canvas.rgba.size(); i += 4) {
    const float alpha = canvas.rgba[i + 3];
    const png_byte alpha_byte = to_byte(alpha);
    // Pixels that are fully transparent once written carry the window's grey:
    // the game filters the images' edges in straight alpha over that grey.
    const Rgb colour = alpha_byte > 0 ? Rgb{canvas.rgba[i] / alpha, canvas.rgba[i + 1] / alpha,
                                            canvas.rgba[i + 2] / alpha}
                                      : BACKGROUND_RGB;
    bytes[i] = to_byte(colour.r);
    bytes[i + 1] = to_byte(colour.g);
    bytes[i + 2] = to_byte(colour.b);
    bytes[i + 3] = alpha_byte;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(canvas.width);
  image.height = static_cast<png_uint_32>(canvas.height);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) == 0)
    fatal("Could not write '" + path.string() + "': " + image.message);
}

// ---------------------------------------------------------------------------------------
// The textures.

constexpr int TITLE_SIZE = 800;  // pixels, the full window

// The ring world under the title: rings of tiles around a centre below the window, so
// only their tops show, as the curved ground. Ring 0 is the outermost, the surface;
// under the tiled rings the deeper layers show as thin broken arcs that fade away, and
// far above, the outer layers already passed cross the sky as faint arcs.
constexpr Vec WORLD_CENTRE{400.0, 1130.0};
constexpr double WORLD_OUTER_RADIUS = 540.0;  // pixels, the top of ring 0 at y = 590
constexpr double RING_PITCH = 24.0;           // pixels from one ring to the next
constexpr int TILED_RINGS = 4;                // rings 0..3 are drawn as tiles
constexpr int TILES_PER_RING = 120;           // angular tiles, as in a level's grid
constexpr double TILE_GAP = 3.0;              // pixels between neighbouring tiles
constexpr double RING_FADE = 0.12;            // alpha lost per tiled ring inwards
constexpr double UP_ANGLE = -std::numbers::pi / 2.0;  // straight up from the centre
constexpr double TILE_ANGLE = 2.0 * std::numbers::pi / TILES_PER_RING;

// Tiles by angular column: the column straight up is 0, positive to the right. Each entry
// gives the ring of the column's surface; the tiled rings below it are solid ground.
// Columns outside the table stand at ring 1.
struct Column {
  int column;
  int surface;      // ring of the topmost tile; TILED_RINGS for an empty column
  Rgb surface_rgb;  // colour of that tile
};
constexpr Column COLUMNS[] = {
    {-12, 2, GROUND_RGB}, {-11, 2, GROUND_RGB}, {-10, 3, DEADLY_RGB}, {-9, 3, DEADLY_RGB},
    {-8, 2, GROUND_RGB}, {-7, 0, GROUND_RGB}, {-6, 0, GROUND_RGB}, {-5, 0, CHECKPOINT_RGB},
    {-4, 1, GROUND_RGB}, {-3, 0, GROUND_RGB}, {-2, 0, GROUND_RGB}, {-1, 0, GROUND_RGB},
    {0, 0, GROUND_RGB}, {1, 0, GROUND_RGB}, {2, 0, GROUND_RGB}, {3, 2, DEADLY_RGB},
    {4, 2, DEADLY_RGB}, {5, 0, GROUND_RGB}, {6, 0, GROUND_RGB}, {7, 1, GROUND_RGB},
    {8, 1, GROUND_RGB}, {9, 2, GROUND_RGB}, {10, 2, DEADLY_RGB}, {11, 2, GROUND_RGB},
    {12, 4, GROUND_RGB}, {13, 3, GROUND_RGB}, {14, 3, GROUND_RGB},
};

Column column_at(int column) {
  for (const Column& c : COLUMNS)
    if (c.column == column) return c;
  return {column, 1, GROUND_RGB};
}

// Fills one tile: the ring band between inner and outer around `angle`, `span` radians wide.
void draw_tile(Canvas& canvas, double inner, double outer, double angle, double span, Rgb rgb,
               float alpha) {
  // Box around the tile, from points along its inner and outer edges.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  const int steps = 8;
  for (int i = 0; i <= steps; ++i) {
    const double a = angle - span / 2 + span * i / steps;
    for (double r : {inner, outer}) {
      const double x = WORLD_CENTRE.x + r * std::cos(a), y = WORLD_CENTRE.y + r * std::sin(a);
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  fill(canvas, x0 - 2.0, y0 - 2.0, x1 + 3.0, y1 + 3.0,
       ring_tile(WORLD_CENTRE, inner, outer, angle, span / 2, TILE_GAP), rgb, alpha);
}

void draw_ground(Canvas& canvas) {
  const int half_span = TILES_PER_RING / 4;  // the upper half of the rings
  for (int column = -half_span; column <= half_span; ++column) {
    const Column col = column_at(column);
    const double angle = UP_ANGLE + column * TILE_ANGLE;
    for (int ring = col.surface; ring < TILED_RINGS; ++ring) {
      const double outer = WORLD_OUTER_RADIUS - ring * RING_PITCH;
      const Rgb rgb = ring == col.surface ? col.surface_rgb : GROUND_RGB;
      draw_tile(canvas, outer - RING_PITCH, outer, angle, TILE_ANGLE,
                rgb, static_cast<float>(1.0 - ring * RING_FADE));
    }
  }
}

// A thin arc, drawn as one long tile: `from` and `to` in angular columns from straight up.
struct Arc {
  double radius;     // pixels, the middle of the line
  double width;      // pixels
  double from, to;   // columns
  float alpha;
};
constexpr Arc DEEP_ARCS[] = {
    {428.0, 4.0, -30.0, -9.0, 0.45f},  {428.0, 4.0, -6.5, 14.0, 0.45f},
    {428.0, 4.0, 17.5, 30.0, 0.45f},   {408.0, 4.0, -30.0, -16.0, 0.32f},
    {408.0, 4.0, -12.5, 4.0, 0.32f},   {408.0, 4.0, 7.5, 30.0, 0.32f},
    {388.0, 3.0, -30.0, -2.0, 0.22f},  {388.0, 3.0, 2.5, 22.0, 0.22f},
    {388.0, 3.0, 25.5, 30.0, 0.22f},   {368.0, 3.0, -30.0, -20.0, 0.14f},
    {368.0, 3.0, -17.0, 30.0, 0.14f},
};
constexpr Arc SKY_ARCS[] = {
    {1000.0, 2.5, -30.0, 30.0, 0.3f},
    {1040.0, 2.0, -30.0, -3.0, 0.18f}, {1040.0, 2.0, 1.0, 30.0, 0.18f},
    {1080.0, 2.0, -30.0, 9.0, 0.1f}, {1080.0, 2.0, 12.0, 30.0, 0.1f},
};

void draw_arcs(Canvas& canvas, const Arc* arcs, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Arc& arc = arcs[i];
    const double from = UP_ANGLE + arc.from * TILE_ANGLE, to = UP_ANGLE + arc.to * TILE_ANGLE;
    // Widened by the tile gap, which the tile's shape takes off again.
    const double half = arc.width / 2 + TILE_GAP / 2;
    draw_tile(canvas, arc.radius - half, arc.radius + half, (from + to) / 2, to - from, GROUND_RGB,
              arc.alpha);
  }
}

void draw_world(Canvas& canvas) {
  draw_arcs(canvas, SKY_ARCS, std::size(SKY_ARCS));
  draw_arcs(canvas, DEEP_ARCS, std::size(DEEP_ARCS));
  draw_ground(canvas);
}

// The marker as the game draws it: apex at the feet on the ground, base above, width
// 4/3 of its height; here with a short fading trail behind it, as if running right.
constexpr double MARKER_HEIGHT = 26.0;  // pixels
constexpr double MARKER_WIDTH = MARKER_HEIGHT * 4.0 / 3.0;
constexpr int TRAIL_LENGTH = 5;          // ghosts
constexpr double TRAIL_STEP = 0.04;      // radians between ghosts

void draw_marker(Canvas& canvas, double radius, double angle, float alpha) {
  const Vec up{std::cos(angle), std::sin(angle)};  // away from the centre
  const Vec side{-up.y, up.x};
  const Vec feet{WORLD_CENTRE.x + radius * up.x, WORLD_CENTRE.y + radius * up.y};
  const Vec base{feet.x + MARKER_HEIGHT * up.x, feet.y + MARKER_HEIGHT * up.y};
  const Vec left{base.x - side.x * MARKER_WIDTH / 2, base.y - side.y * MARKER_WIDTH / 2};
  const Vec right{base.x + side.x * MARKER_WIDTH / 2, base.y + side.y * MARKER_WIDTH / 2};
  fill_all(canvas, triangle(feet, left, right), MARKER_RGB, alpha);
}

void draw_runner(Canvas& canvas) {
  for (int i = 1; i <= TRAIL_LENGTH; ++i) {
    const double t = static_cast<double>(i) / (TRAIL_LENGTH + 1);
    const double angle = UP_ANGLE - (TRAIL_LENGTH + 1 - i) * TRAIL_STEP;
    const auto alpha = static_cast<float>(t * t * t * t);
    draw_marker(canvas, WORLD_OUTER_RADIUS - TILE_GAP / 2, angle, alpha);
  }
  draw_marker(canvas, WORLD_OUTER_RADIUS - TILE_GAP / 2, UP_ANGLE, 1.0f);
}

constexpr int TITLE_TEXT_SIZE = 112;  // pixels
constexpr Vec TITLE_TEXT_CENTRE{400.0, 300.0};

// A glint or two beside the name.
struct Sparkle {
  Vec centre;
  double radius;  // pixels, centre to tip
  float alpha;
};
constexpr Sparkle SPARKLES[] = {{{738.0, 246.0}, 15.0, 0.95f}, {{760.0, 275.0}, 7.0, 0.6f}};

// Title: the name above the blinking prompt (drawn by the game at (200, 475), 400 x 60),
// over the curved ground of the ring world with the orange marker running on it.
Canvas make_title(const Font& font, int density) {
  Canvas canvas = make_canvas(TITLE_SIZE, TITLE_SIZE, density);
  draw_world(canvas);
  draw_text_centred(canvas, font, "Glimmerwell", TITLE_TEXT_SIZE, TITLE_TEXT_CENTRE, TEXT_RGB);
  for (const Sparkle& s : SPARKLES)
    fill_all(canvas, sparkle(s.centre, s.radius), TEXT_RGB, s.alpha);
  draw_runner(canvas);
  return canvas;
}

// The prompt: its own small image, drawn by the game at (200, 475) on the title.
constexpr int PRESS_ENTER_WIDTH = 400;   // pixels
constexpr int PRESS_ENTER_HEIGHT = 60;   // pixels
constexpr int PRESS_ENTER_TEXT_SIZE = 36;  // pixels

Canvas make_press_enter(const Font& font, int density) {
  Canvas canvas = make_canvas(PRESS_ENTER_WIDTH, PRESS_ENTER_HEIGHT, density);
  draw_text_centred(canvas, font, "press enter", PRESS_ENTER_TEXT_SIZE,
                    {PRESS_ENTER_WIDTH / 2.0, PRESS_ENTER_HEIGHT / 2.0}, TEXT_RGB);
  return canvas;
}

// Heart: the classic shape as a square turned on its corner with two discs on its upper
// sides, its corners softly rounded; solid red with a lighter rim, and a thin
// outline a few pixels outside it, like the rings of the world. It is drawn centred on
// the window with the marker circling at 200 pixels, so it stays well inside that.
constexpr int HEART_CANVAS_WIDTH = 240;   // pixels
constexpr int HEART_CANVAS_HEIGHT = 224;  // pixels
constexpr double HEART_WIDTH = 200.0;     // pixels across the lobes
constexpr double HEART_ROUNDING = 5.0;    // pixels, radius of the rounded corners
constexpr double HEART_RIM = 7.0;         // pixels, width of the lighter rim
constexpr double OUTLINE_OFFSET = 8.0;    // pixels from the heart to the outline's inner edge
constexpr double OUTLINE_WIDTH = 3.0;     // pixels
constexpr float OUTLINE_ALPHA = 0.6f;

Canvas make_heart(int density) {
  Canvas canvas = make_canvas(HEART_CANVAS_WIDTH, HEART_CANVAS_HEIGHT, density);
  // Half-diagonal of the square: the width is that times (1 + sqrt 2), the height times
  // (1.5 + sqrt 2 / 2), from the lobes' tops to the tip.
  const double h = HEART_WIDTH / (1.0 + std::numbers::sqrt2);
  const double lobe_radius = h / std::numbers::sqrt2;
  const double top = -(0.5 * h + lobe_radius);
  const Vec centre{HEART_CANVAS_WIDTH / 2.0, HEART_CANVAS_HEIGHT / 2.0 - (top + h) / 2.0};
  const Distance square = diamond(centre, lobe_radius, HEART_ROUNDING);
  const Distance left = circle({centre.x - h / 2, centre.y - h / 2}, lobe_radius);
  const Distance right = circle({centre.x + h / 2, centre.y - h / 2}, lobe_radius);
  const Distance heart = [=](Vec p) { return std::min({square(p), left(p), right(p)}); };

  const Distance outline = [=](Vec p) {
    return std::abs(heart(p) - (OUTLINE_OFFSET + OUTLINE_WIDTH / 2)) - OUTLINE_WIDTH / 2;
  };
  fill_all(canvas, outline, DEADLY_RGB, OUTLINE_ALPHA);
  fill_all(canvas, heart, HEART_RIM_RGB);
  fill_all(canvas, [=](Vec p) { return heart(p) + HEART_RIM; }, DEADLY_RGB);
  return canvas;
}

// Icon: the ring world seen whole, three rings of tiles around its centre, the outer one
// with a red and a green tile, and the orange marker standing on top of it; on the
// window's grey in a square with rounded corners. Legible down to 32 pixels.
constexpr int ICON_SIZE = 128;              // design pixels
constexpr double ICON_DENSITY = 4.0;        // made at 512 x 512, the largest size desktops show
constexpr double ICON_CORNER = 22.0;        // pixels, radius of the rounded corners
constexpr Vec ICON_CENTRE{64.0, 74.0};      // the rings' centre, below the middle for the marker
constexpr int ICON_TILES = 12;              // tiles per ring
constexpr double ICON_TILE_GAP = 2.5;       // pixels between tiles
constexpr double ICON_MARKER_HEIGHT = 20.0; // pixels

struct IconRing {
  double inner, outer;  // pixels
  float alpha;
  double turn;  // tiles the ring is turned by, so the gaps do not line up
};
constexpr IconRing ICON_RINGS[] = {
    {32.0, 44.0, 1.0f, 0.0}, {21.0, 30.0, 0.7f, 0.5}, {12.0, 19.0, 0.45f, 0.25}};

Distance rounded_square(double half, double round, Vec centre) {
  return [=](Vec p) {
    const double qx = std::abs(p.x - centre.x) - (half - round);
    const double qy = std::abs(p.y - centre.y) - (half - round);
    return length({std::max(qx, 0.0), std::max(qy, 0.0)}) + std::min(std::max(qx, qy), 0.0) - round;
  };
}

Canvas make_icon() {
  Canvas canvas = make_canvas(ICON_SIZE, ICON_SIZE, ICON_DENSITY);
  const double half = ICON_SIZE / 2.0;
  fill_all(canvas, rounded_square(half - 1.0, ICON_CORNER, {half, half}), BACKGROUND_RGB);
  const double tile_angle = 2.0 * std::numbers::pi / ICON_TILES;
  for (const IconRing& ring : ICON_RINGS) {
    for (int tile = 0; tile < ICON_TILES; ++tile) {
      // Tile 0 straight up, under the marker; the outer ring has a red tile to its
      // right and a green one to its left.
      const double angle = UP_ANGLE + (tile + ring.turn) * tile_angle;
      Rgb rgb = GROUND_RGB;
      if (&ring == &ICON_RINGS[0] && tile == 2) rgb = DEADLY_RGB;
      if (&ring == &ICON_RINGS[0] && tile == ICON_TILES - 3) rgb = CHECKPOINT_RGB;
      fill_all(canvas,
               ring_tile(ICON_CENTRE, ring.inner, ring.outer, angle, tile_angle / 2, ICON_TILE_GAP),
               rgb, ring.alpha);
    }
  }
  // The marker: apex at its feet on the outer ring, base above, 4/3 as wide as high.
  const double feet_y = ICON_CENTRE.y - ICON_RINGS[0].outer + ICON_TILE_GAP / 2;
  const double base_y = feet_y - ICON_MARKER_HEIGHT;
  const double half_width = ICON_MARKER_HEIGHT * 2.0 / 3.0;
  fill_all(canvas,
           triangle({half, feet_y}, {half - half_width, base_y}, {half + half_width, base_y}),
           MARKER_RGB);
  return canvas;
}

fs::path find_root(int argc, char** argv) {
  if (argc > 1) return fs::path(argv[1]);
  for (fs::path dir = fs::current_path();; dir = dir.parent_path()) {
    if (fs::exists(dir / FONT_PATH)) return dir;
    if (dir == dir.parent_path())
      fatal("No directory holding " + std::string(FONT_PATH) + " above the working directory");
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const fs::path root = find_root(argc, argv);
    Font font;
    open_font(font, root / FONT_PATH);
    const fs::path out = root / TEXTURES_DIR;
    fs::create_directories(out);
    for (int density = 1; density <= MAX_TEXTURE_DENSITY; ++density) {
      write_png(make_title(font, density), out / texture_set_file("title.png", density));
      write_png(make_press_enter(font, density), out / texture_set_file("press_enter.png", density));
      write_png(make_heart(density), out / texture_set_file("heart.png", density));
    }
    fs::create_directories((root / ICON_PATH).parent_path());
    write_png(make_icon(), root / ICON_PATH);
  } catch (const std::exception& error) {
    std::fputs(error.what(), stderr);
    std::fputc('\n', stderr);
    return 1;
  }
  return 0;
}
