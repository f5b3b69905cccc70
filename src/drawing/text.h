// Measuring and laying out text with the shared glyph cache, in the one text
// colour. Every block of text in the game goes through draw_text_lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/geometry.h"

class Canvas;
class GlyphCache;

inline constexpr Colour TEXT_COLOUR{0.975f, 0.975f, 0.975f, 1.0f};

enum class TextAnchor { Left, Centre };

// Width of one line at `points`, in pixels: the pen's travel. 0 if any glyph
// cannot be loaded.
float text_width(GlyphCache& glyphs, std::string_view text, std::uint32_t points);

// Draws one line (line feeds not interpreted) with its baseline origin mapped by `t`.
// The glyphs are rasterised at raster_pixel_size for the canvas's pixel scale;
// the pen advances as at the text's own size. A glyph that cannot be loaded is fatal.
void draw_text_line(Canvas& canvas, GlyphCache& glyphs, std::string_view text,
                    std::uint32_t points, Colour colour, const Transform& t);

// The pixel size glyphs of `pixel_size` are rasterised at for a screen of
// `scale` screen pixels a window pixel: the nearest whole size, at least 1 and
// at most what an atlas page holds; `pixel_size` itself at scale 1.
std::uint32_t raster_pixel_size(std::uint32_t pixel_size, double scale);

// Cuts `text` at every line feed and draws piece k on baseline first_baseline + k * line_advance,
// left-aligned at x or centred on it, in TEXT_COLOUR.
void draw_text_lines(Canvas& canvas, GlyphCache& glyphs, std::string_view text,
                     std::uint32_t points, TextAnchor anchor, double x, double first_baseline,
                     double line_advance, const Transform& base);

// A rectangle in window pixels, x to the right and y downwards.
struct PixelBox {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

// The ink of each line that draw_text_lines draws with the same arguments:
// the smallest box around its glyph images, one per line that shows any (an
// empty or blank line has none). Loads glyphs, draws nothing.
std::vector<PixelBox> text_lines_boxes(GlyphCache& glyphs, std::string_view text,
                                       std::uint32_t points, TextAnchor anchor, double x,
                                       double first_baseline, double line_advance);

// UTF-8 to Unicode scalar values; a malformed byte becomes U+FFFD.
std::u32string decode_utf8(std::string_view text);
