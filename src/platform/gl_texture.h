// The OpenGL canvas's textures made from images. A texture is kept in strips
// of rows, each a GL texture of its own that also holds the row above and the
// row below it, so that it can be made a strip at a time (the driver clears
// and fills the memory of each strip as it is made: a 4K title made in one
// piece held up a frame by a tenth of a second) and is filtered across the
// seams exactly as one texture is. Only the parts that can show are drawn
// (drawing/image_cover.h). Used by GlCanvas alone.
#pragma once

#include "platform/gl.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "drawing/canvas.h"
#include "drawing/tile_grid.h"

class GlCanvas;

// How every texture of the canvas is sampled: linear filtering, edges
// clamped, one level. For the texture bound.
void set_texture_sampling();
// Rows packed tightly, nothing skipped.
void set_unpack_state();

// Rows of the image a GL texture holds and draws.
struct TextureStrip {
  GLuint id = 0;
  int first_row = 0;      // it draws the rows first_row to first_row + rows
  int rows = 0;
  int tex_first_row = 0;  // it holds those and the row beside them on each side, if any
  int tex_rows = 0;
};

// A rectangle of the image drawn from one strip.
struct TexturePart {
  PixelRect rect;  // image pixels
  std::size_t strip = 0;
};

class GlTexture : public Texture {
 public:
  GlTexture(GlCanvas& owner, int width, int height, std::vector<TextureStrip> strips,
            std::vector<TexturePart> parts);
  ~GlTexture() override;
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;

  const GlCanvas& owner() const { return owner_; }
  const std::vector<TextureStrip>& strips() const { return strips_; }
  // What is drawn of it, strip by strip.
  const std::vector<TexturePart>& parts() const { return parts_; }

 private:
  GlCanvas& owner_;
  std::vector<TextureStrip> strips_;
  std::vector<TexturePart> parts_;
};

// A GlTexture made a strip a step.
class GlTextureMaking : public TextureMaking {
 public:
  // A strip holds about this many bytes of the image, and a step makes one.
  static constexpr std::size_t STRIP_BYTES = std::size_t{1} << 20;

  // `srgb`: the GL textures store sRGB; `cover`: only the parts that can show
  // are drawn, else the whole image.
  GlTextureMaking(GlCanvas& owner, Image image, bool srgb, bool cover);
  ~GlTextureMaking() override;  // drops the strips made so far, if not taken
  GlTextureMaking(const GlTextureMaking&) = delete;
  GlTextureMaking& operator=(const GlTextureMaking&) = delete;

  bool step() override;
  std::unique_ptr<Texture> take() override;

 private:
  bool whole() const { return next_row_ >= image_.height; }

  GlCanvas& owner_;
  Image image_;
  bool srgb_;
  bool cover_;
  int strip_rows_;  // a multiple of the cover's band
  int next_row_ = 0;
  std::vector<TextureStrip> strips_;
  std::vector<PixelRect> visible_;  // of the rows made so far
};
