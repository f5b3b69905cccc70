/*
 * Uploads an image to GL in strips of rows, one strip a step, and hands them over as one texture
 * when all rows are done. GlTextureMaking owns the strips until take() moves them into a
 * GlTexture; whichever holds them when destroyed releases them through the canvas, which must
 * therefore outlive both.
 */
#include "platform/gl_texture.h"

#include <algorithm>
#include <utility>

#include "core/fatal.h"
#include "drawing/image_cover.h"
#include "platform/gl_canvas.h"

void set_texture_sampling() {
  // GL's default minifying filter reads mipmaps, and a texture with level 0 alone would be
  // incomplete under it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

// This state belongs to the context, not to a texture, so a row length or skip left by another
// upload would shift the rows read here.
void set_unpack_state() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
}

GlTexture::GlTexture(GlCanvas& owner, int width, int height, std::vector<TextureStrip> strips,
                     std::vector<TexturePart> parts)
    : Texture(width, height), owner_(owner), strips_(std::move(strips)), parts_(std::move(parts)) {}

GlTexture::~GlTexture() {
  for (const TextureStrip& strip : strips_) owner_.release_texture(strip.id);
}

GlTextureMaking::GlTextureMaking(GlCanvas& owner, Image image, bool srgb, bool cover)
    : owner_(owner), image_(std::move(image)), srgb_(srgb), cover_(cover) {
  const std::size_t row_bytes = std::max<std::size_t>(static_cast<std::size_t>(image_.width) * 4, 1);
  // Rounded down to whole bands, but at least one. A 3840-pixel row takes 15360 bytes, so 68 rows
  // fit in a strip; a band of 16, say, would make that 64.
  strip_rows_ = std::max(COVER_BAND, static_cast<int>(STRIP_BYTES / row_bytes) / COVER_BAND * COVER_BAND);
  if (image_.width == 0) next_row_ = image_.height;  // nothing to hold
}

GlTextureMaking::~GlTextureMaking() {
  for (const TextureStrip& strip : strips_) owner_.release_texture(strip.id);
}

bool GlTextureMaking::step() {
  if (whole()) return true;
  TextureStrip strip;
  strip.first_row = next_row_;
  strip.rows = std::min(strip_rows_, image_.height - next_row_);
  // With 100 rows and strips of 64, the first strip draws rows 0 to 63 and holds 0 to 64; the
  // second draws 64 to 99 and holds 63 to 99.
  strip.tex_first_row = std::max(strip.first_row - 1, 0);
  strip.tex_rows = std::min(strip.first_row + strip.rows + 1, image_.height) - strip.tex_first_row;
  glGenTextures(1, &strip.id);
  strips_.push_back(strip);
  glBindTexture(GL_TEXTURE_2D, strip.id);
  set_texture_sampling();
  set_unpack_state();
  const std::size_t row_bytes = static_cast<std::size_t>(image_.width) * 4;
  glTexImage2D(GL_TEXTURE_2D, 0, srgb_ ? GL_SRGB8_ALPHA8 : GL_RGBA8, image_.width, strip.tex_rows, 0,
               GL_RGBA, GL_UNSIGNED_BYTE,
               image_.rgba.data() + static_cast<std::size_t>(strip.tex_first_row) * row_bytes);
  if (cover_) add_visible_parts(image_, strip.first_row, strip.first_row + strip.rows, visible_);
  next_row_ += strip.rows;
  return whole();
}

std::unique_ptr<Texture> GlTextureMaking::take() {
  if (!whole()) fatal("A texture was taken before it was whole");
  // Each visible rectangle cut where the strips meet, grouped by strip.
  std::vector<TexturePart> parts;
  for (std::size_t s = 0; s < strips_.size(); ++s) {
    const TextureStrip& strip = strips_[s];
    if (!cover_) {
      parts.push_back({{0, strip.first_row, image_.width, strip.rows}, s});
      continue;
    }
    for (const PixelRect& r : visible_) {
      const int top = std::max(r.y, strip.first_row);
      const int bottom = std::min(r.y + r.height, strip.first_row + strip.rows);
      if (top < bottom) parts.push_back({{r.x, top, r.width, bottom - top}, s});
    }
  }
  // The exchange empties strips_, so this object's destructor does not release textures that the
  // GlTexture now owns.
  return std::make_unique<GlTexture>(owner_, image_.width, image_.height, std::exchange(strips_, {}),
                                     std::move(parts));
}
