// FreeType behind the glyph cache. Glyphs are rendered unhinted (so advances
// keep their fractional part) as 8-bit coverage and packed into 1024 x 1024
// pages on shelves: left to right along the open shelf, a new shelf below when
// a glyph does not fit across, a new page when it does not fit below.
#include "drawing/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/asset_file.h"

namespace {

// Empty texels around every glyph, so that filtering at a glyph's edge never
// picks up a neighbour.
constexpr int GLYPH_PADDING = 1;

// Unhinted outlines only: hinting would round the advances to whole pixels.
constexpr FT_Int32 GLYPH_LOAD_FLAGS = FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

constexpr double FT_26_6_ONE = 64.0;  // FreeType's 26.6 fixed point: 1/64 pixel steps

// Page ids are unique across every cache, so a canvas can key its textures by them.
int next_page_id = 1;

std::uint64_t glyph_key(std::uint32_t pixel_size, char32_t ch) {
  return (std::uint64_t{pixel_size} << 32) | std::uint64_t{ch};
}

}  // namespace

struct GlyphCache::Impl {
  std::vector<std::uint8_t> font_bytes;  // the font file; FreeType reads the face from it
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::uint32_t face_pixel_size = 0;  // size last set on the face; 0 before the first
  std::unordered_map<std::uint64_t, Glyph> glyphs;
  std::vector<std::unique_ptr<GlyphAtlasPage>> pages;
  int shelf_x = GLYPH_PADDING;  // next free column on the open shelf of the last page
  int shelf_y = GLYPH_PADDING;  // top of the open shelf
  int shelf_height = 0;         // tallest glyph on the open shelf

  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  void new_page() {
    auto page = std::make_unique<GlyphAtlasPage>();
    page->id = next_page_id++;
    page->alpha.assign(std::size_t{GlyphAtlasPage::SIZE} * GlyphAtlasPage::SIZE, 0);
    pages.push_back(std::move(page));
    shelf_x = GLYPH_PADDING;
    shelf_y = GLYPH_PADDING;
    shelf_height = 0;
  }

  // Finds room for a w x h image; false if it cannot fit even on an empty page.
  bool place(int w, int h, int& page, int& x, int& y) {
    constexpr int usable = GlyphAtlasPage::SIZE - GLYPH_PADDING;
    if (w > usable - GLYPH_PADDING || h > usable - GLYPH_PADDING) return false;
    if (pages.empty()) new_page();
    if (shelf_x + w > usable) {  // next shelf
      shelf_y += shelf_height + GLYPH_PADDING;
      shelf_x = GLYPH_PADDING;
      shelf_height = 0;
    }
    if (shelf_y + h > usable) new_page();
    page = static_cast<int>(pages.size()) - 1;
    x = shelf_x;
    y = shelf_y;
    shelf_x += w + GLYPH_PADDING;
    shelf_height = std::max(shelf_height, h);
    return true;
  }

  const Glyph* rasterise(std::uint32_t pixel_size, char32_t ch) {
    if (pixel_size == 0 || pixel_size > GlyphAtlasPage::SIZE) return nullptr;
    if (pixel_size != face_pixel_size) {
      if (FT_Set_Pixel_Sizes(face, 0, pixel_size) != 0) return nullptr;
      face_pixel_size = pixel_size;
    }
    if (FT_Load_Char(face, ch, GLYPH_LOAD_FLAGS) != 0) return nullptr;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;

    Glyph glyph;
    glyph.advance = static_cast<double>(slot->advance.x) / FT_26_6_ONE;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    if (glyph.width > 0 && glyph.height > 0) {
      if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return nullptr;
      if (!place(glyph.width, glyph.height, glyph.page, glyph.atlas_x, glyph.atlas_y)) return nullptr;
      GlyphAtlasPage& page = *pages[glyph.page];
      const int pitch = bitmap.pitch;
      for (int row = 0; row < glyph.height; ++row) {
        // A negative pitch means the rows are stored bottom first.
        const int src_row = pitch >= 0 ? row : glyph.height - 1 - row;
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(src_row) * std::abs(pitch);
        std::uint8_t* dst = page.alpha.data() +
                            static_cast<std::size_t>(glyph.atlas_y + row) * GlyphAtlasPage::SIZE +
                            glyph.atlas_x;
        std::memcpy(dst, src, static_cast<std::size_t>(glyph.width));
      }
      ++page.version;
    }
    return &glyphs.emplace(glyph_key(pixel_size, ch), glyph).first->second;
  }
};

std::unique_ptr<GlyphCache> GlyphCache::open(const std::string& font_path) {
  auto impl = std::make_unique<Impl>();
  std::string reason;  // not reported: the game runs without text
  if (!read_asset_file(font_path, impl->font_bytes, reason)) return nullptr;
  if (FT_Init_FreeType(&impl->library) != 0) return nullptr;
  if (FT_New_Memory_Face(impl->library, impl->font_bytes.data(),
                         static_cast<FT_Long>(impl->font_bytes.size()), 0, &impl->face) != 0) {
    return nullptr;
  }
  if (!FT_IS_SCALABLE(impl->face)) return nullptr;
  return std::unique_ptr<GlyphCache>(new GlyphCache(std::move(impl)));
}

GlyphCache::GlyphCache(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlyphCache::~GlyphCache() = default;

const Glyph* GlyphCache::load(std::uint32_t pixel_size, char32_t ch) {
  if (const Glyph* glyph = find(pixel_size, ch)) return glyph;
  return impl_->rasterise(pixel_size, ch);
}

const Glyph* GlyphCache::find(std::uint32_t pixel_size, char32_t ch) const {
  const auto it = impl_->glyphs.find(glyph_key(pixel_size, ch));
  return it == impl_->glyphs.end() ? nullptr : &it->second;
}

const std::vector<std::unique_ptr<GlyphAtlasPage>>& GlyphCache::pages() const {
  return impl_->pages;
}

std::uint32_t pixel_size_for_points(std::uint32_t points) {
  constexpr float PIXELS_PER_POINT = 1.333f;
  constexpr float U32_LIMIT = 4294967296.0f;  // 2^32, the first value past the range
  const float pixels = std::round(static_cast<float>(points) * PIXELS_PER_POINT);
  if (!(pixels > 0.0f)) return 0;
  if (pixels >= U32_LIMIT) return 4294967295u;
  return static_cast<std::uint32_t>(pixels);
}
