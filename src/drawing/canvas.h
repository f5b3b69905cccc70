// The one drawing interface the game draws through. The OpenGL renderer
// (platform/gl_canvas) is the real implementation; RecordingCanvas keeps the
// calls for tests. Coordinates handed in are pre-transform; every call takes
// the transform that maps them to window pixels (origin top left, y down).
// All drawing blends by alpha. Colours are sRGB values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "drawing/geometry.h"
#include "drawing/image.h"
#include "core/live_count.h"

// A texture owned by whoever loaded it; released when dropped.
class Texture {
 public:
  Texture(int width, int height);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  LiveCount<Texture> counted_;  // for leak checks: live_count<Texture>(), every implementation
};

struct GlyphAtlasPage;  // glyph_cache.h

// Receives one batch of vertices at a time, drawn as a triangle list
// (every three vertices one triangle).
using TriangleSink = std::function<void(std::span<const Vec2>)>;

// Vertices kept by their owner for more than one frame, drawn as a triangle
// list. Equal versions mean equal vertices: a new version is taken from
// next_triangles_version() whenever they change, so a frame record can keep
// the version instead of a copy. The owner keeps them unchanged until it
// draws again.
struct SharedTriangles {
  std::span<const Vec2> vertices;
  std::uint64_t version = 0;
};

// A version no SharedTriangles had before (process-wide, never 0).
std::uint64_t next_triangles_version();

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Drawing area in window pixels (800 x 800 in a normal window).
  virtual double view_width() const = 0;
  virtual double view_height() const = 0;

  // Colour buffer to `colour`, depth cleared, stencil to 0.
  virtual void clear(Colour colour) = 0;

  virtual void fill_rect(const Transform& t, double x, double y, double w, double h, Colour colour) = 0;

  // One triangle list in one colour: `fill` hands its batches to the sink.
  // The vertices are mapped by `t`.
  virtual void triangle_list(const Transform& t, Colour colour,
                             const std::function<void(const TriangleSink&)>& fill) = 0;

  // Same as triangle_list with one batch of `triangles.vertices` (none if empty).
  virtual void shared_triangles(const Transform& t, Colour colour, const SharedTriangles& triangles);

  // An image at its own pixel size with its top-left corner at (x, y), untinted.
  virtual void image(const Transform& t, const Texture& texture, double x, double y) = 0;

  // One glyph: the atlas rectangle (in atlas pixels) drawn at (x, y) with size (w, h), tinted.
  virtual void glyph(const Transform& t, const GlyphAtlasPage& page, int src_x, int src_y, int w,
                     int h, double x, double y, Colour colour) = 0;

  // Makes a texture from 8-bit RGBA pixels.
  virtual std::unique_ptr<Texture> make_texture(const Image& image) = 0;
};
