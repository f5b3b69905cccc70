// The glyph cache: one TrueType font rasterised with FreeType into atlas pages
// kept in memory. Glyphs are keyed by (pixel size, character) and rasterised
// once, on first use. The cache knows nothing of GL: a canvas uploads a page
// when its `version` has changed since it last saw it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GlyphAtlasPage {
  static constexpr int SIZE = 1024;  // pixels per side
  int id = 0;                        // unique for the life of the program
  std::uint64_t version = 0;         // grows whenever pixels are added
  std::vector<std::uint8_t> alpha;   // SIZE * SIZE coverage values, rows top to bottom
};

struct Glyph {
  double advance = 0.0;  // pen travel in pixels, fractional (never snapped)
  int left = 0;          // offset of the image from the pen, x
  int top = 0;           // offset of the image above the baseline
  int width = 0;         // image size in pixels
  int height = 0;
  int page = 0;          // index into pages()
  int atlas_x = 0;       // image position in the page
  int atlas_y = 0;
};

class GlyphCache {
 public:
  // Opens the font file; nullptr if it cannot be read or parsed. Never reports why.
  static std::unique_ptr<GlyphCache> open(const std::string& font_path);
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // Rasterises on first use; nullptr if the glyph cannot be loaded.
  const Glyph* load(std::uint32_t pixel_size, char32_t ch);
  // Looks up an already loaded glyph without loading anything.
  const Glyph* find(std::uint32_t pixel_size, char32_t ch) const;

  const std::vector<std::unique_ptr<GlyphAtlasPage>>& pages() const;

  struct Impl;

 private:
  explicit GlyphCache(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// points x 1.333 in single precision, rounded half away from zero, clamped to u32.
std::uint32_t pixel_size_for_points(std::uint32_t points);
