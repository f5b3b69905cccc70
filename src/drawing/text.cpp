#include "drawing/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/fatal.h"
#include "drawing/canvas.h"
#include "drawing/glyph_cache.h"

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes the scalar value at text[pos] and moves pos past it. A byte that
// does not start a well-formed sequence (stray continuation, overlong form,
// surrogate, beyond U+10FFFF, cut short) becomes U+FFFD and is skipped alone.
char32_t next_char(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07u, minimum = 0x10000;
  } else {
    ++pos;
    return REPLACEMENT_CHARACTER;
  }
  if (text.size() - pos < static_cast<std::size_t>(length)) {
    ++pos;
    return REPLACEMENT_CHARACTER;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char c = byte(pos + static_cast<std::size_t>(i));
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return REPLACEMENT_CHARACTER;
    }
    value = (value << 6) | (c & 0x3Fu);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return REPLACEMENT_CHARACTER;
  }
  pos += static_cast<std::size_t>(length);
  return value;
}

// Loads every character's glyph; false at the first that cannot be loaded,
// with that character in `failed`.
bool preload(GlyphCache& glyphs, std::string_view text, std::uint32_t pixel_size, char32_t& failed) {
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t ch = next_char(text, pos);
    if (!glyphs.load(pixel_size, ch)) {
      failed = ch;
      return false;
    }
  }
  return true;
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  for (std::size_t pos = 0; pos < text.size();) out.push_back(next_char(text, pos));
  return out;
}

float text_width(GlyphCache& glyphs, std::string_view text, std::uint32_t points) {
  const std::uint32_t pixel_size = pixel_size_for_points(points);
  char32_t failed = 0;
  if (!preload(glyphs, text, pixel_size, failed)) return 0.0f;
  float width = 0.0f;
  for (std::size_t pos = 0; pos < text.size();) {
    if (const Glyph* glyph = glyphs.find(pixel_size, next_char(text, pos))) {
      width += static_cast<float>(glyph->advance);
    }
  }
  return width;
}

void draw_text_line(Canvas& canvas, GlyphCache& glyphs, std::string_view text,
                    std::uint32_t points, Colour colour, const Transform& t) {
  const std::uint32_t pixel_size = pixel_size_for_points(points);
  // The pen moves by the advances at the text's own size, so the layout in
  // window pixels is the same at any scale; the images come from glyphs
  // rasterised at the screen's size and are drawn one texel to a screen pixel.
  const double scale = canvas.pixel_scale();
  const std::uint32_t raster_size = raster_pixel_size(pixel_size, scale);
  // Everything is rasterised before the first quad, so the atlas pages do not
  // change (and need no new upload) in the middle of a line.
  for (const std::uint32_t size : {pixel_size, raster_size}) {
    char32_t failed = 0;
    if (!preload(glyphs, text, size, failed)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(failed));
      fatal("Could not load the glyph " + std::string(code) + " at " + std::to_string(size) +
            " pixels to draw the text \"" + std::string(text) + "\"");
    }
  }
  // Screen pixels from the line's origin.
  const Transform screen = raster_size == pixel_size ? t : t.scaled(1.0 / scale, 1.0 / scale);
  const double pen_scale = raster_size == pixel_size ? 1.0 : scale;
  double pen = 0.0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t ch = next_char(text, pos);
    const Glyph& image = *glyphs.find(raster_size, ch);
    if (image.width > 0 && image.height > 0) {
      canvas.glyph(screen, *glyphs.pages()[static_cast<std::size_t>(image.page)], image.atlas_x,
                   image.atlas_y, image.width, image.height, pen * pen_scale + image.left,
                   -image.top, colour);
    }
    pen += glyphs.find(pixel_size, ch)->advance;
  }
}

std::uint32_t raster_pixel_size(std::uint32_t pixel_size, double scale) {
  const double scaled = std::round(pixel_size * scale);
  if (!(scaled >= 1.0) || scale == 1.0) return pixel_size;
  return scaled >= static_cast<double>(GlyphAtlasPage::SIZE) ? GlyphAtlasPage::SIZE
                                                              : static_cast<std::uint32_t>(scaled);
}

namespace {

// Cuts `text` at every line feed and hands each piece with its baseline origin
// (left-aligned at x or centred on it) to `line`: the one layout of every block.
template <typename Line>
void lay_out_lines(GlyphCache& glyphs, std::string_view text, std::uint32_t points,
                   TextAnchor anchor, double x, double first_baseline, double line_advance,
                   const Line& line) {
  std::size_t start = 0;
  for (int k = 0;; ++k) {
    const std::size_t end = text.find('\n', start);
    const std::string_view piece =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const double y = first_baseline + k * line_advance;
    double origin_x = x;
    if (anchor == TextAnchor::Centre) {
      const float half = -0.5f * text_width(glyphs, piece, points);
      origin_x = x + static_cast<double>(half);
    }
    line(piece, origin_x, y);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

}  // namespace

void draw_text_lines(Canvas& canvas, GlyphCache& glyphs, std::string_view text,
                     std::uint32_t points, TextAnchor anchor, double x, double first_baseline,
                     double line_advance, const Transform& base) {
  lay_out_lines(glyphs, text, points, anchor, x, first_baseline, line_advance,
                [&](std::string_view piece, double origin_x, double y) {
                  draw_text_line(canvas, glyphs, piece, points, TEXT_COLOUR,
                                 base.translated(origin_x, y));
                });
}

std::vector<PixelBox> text_lines_boxes(GlyphCache& glyphs, std::string_view text,
                                       std::uint32_t points, TextAnchor anchor, double x,
                                       double first_baseline, double line_advance) {
  const std::uint32_t pixel_size = pixel_size_for_points(points);
  std::vector<PixelBox> boxes;
  lay_out_lines(glyphs, text, points, anchor, x, first_baseline, line_advance,
                [&](std::string_view piece, double origin_x, double y) {
                  bool inked = false;
                  PixelBox box;
                  double pen = 0.0;
                  for (std::size_t pos = 0; pos < piece.size();) {
                    const Glyph* glyph = glyphs.load(pixel_size, next_char(piece, pos));
                    if (glyph == nullptr) continue;
                    if (glyph->width > 0 && glyph->height > 0) {
                      const PixelBox ink{origin_x + pen + glyph->left, y - glyph->top,
                                         origin_x + pen + glyph->left + glyph->width,
                                         y - glyph->top + glyph->height};
                      box = inked ? PixelBox{std::min(box.left, ink.left), std::min(box.top, ink.top),
                                             std::max(box.right, ink.right),
                                             std::max(box.bottom, ink.bottom)}
                                  : ink;
                      inked = true;
                    }
                    pen += glyph->advance;
                  }
                  if (inked) boxes.push_back(box);
                });
  return boxes;
}
