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
#include <vector>

#include "core/background_work.h"
#include "core/live_count.h"
#include "drawing/geometry.h"
#include "drawing/image.h"
#include "drawing/triangle_sink.h"

// A texture owned by whoever loaded it; released when dropped. Never changes once made.
class Texture {
 public:
  Texture(int width, int height);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture();
  int width() const { return width_; }    // pixels
  int height() const { return height_; }
  // Process-wide, never reused: two textures with one serial are one texture.
  std::uint64_t serial() const { return serial_; }

 private:
  int width_;
  int height_;
  std::uint64_t serial_;
  LiveCount<Texture> counted_;  // for leak checks: live_count<Texture>(), every implementation
};

struct GlyphAtlasPage;  // glyph_cache.h

// A layer mesh: a ring-shaped layer of cells in pieces, made once and kept by
// the canvas (in a GL buffer for OpenGL), then drawn any number of times with
// a transform, the layer's two radii and a colour. A piece is an annular
// sector: the cells between two ring coordinates and two angles. It carries
// only what stays the same while the layer turns and zooms; where it lands is
// decided when it is drawn (see LayerPlacement), so a frame sends no geometry.
// Its arcs are drawn as arcs, not as chords: a pixel is covered when its
// centre lies inside the sector.
struct LayerSector {
  float ring_from = 0.0f;   // ring coordinate of the inner arc
  float ring_to = 0.0f;     // of the outer arc, above ring_from
  float angle_from = 0.0f;  // radians; the sector turns counter-clockwise (towards +y)
  float angle_to = 0.0f;    // above angle_from, at most a full turn from it
  friend bool operator==(const LayerSector&, const LayerSector&) = default;
};

// Where each part of a mesh lies in its list: part i runs from ends[i - 1] (0
// for the first) up to ends[i]. The unit is the list's own: sectors in
// LayerMeshData, vertices in an OpenGL canvas's buffer.
struct MeshParts {
  std::vector<std::size_t> ends;
  std::size_t count() const { return ends.size(); }
  std::size_t first(std::size_t part) const { return part == 0 ? 0 : ends[part - 1]; }
  std::size_t size(std::size_t part) const { return ends[part] - first(part); }
  friend bool operator==(const MeshParts&, const MeshParts&) = default;
};

// A layer mesh's sectors, in parts that are drawn one at a time (the levels
// draw one part per tile type).
struct LayerMeshData {
  std::vector<LayerSector> sectors;
  MeshParts parts;  // in sectors
};

// Where a layer mesh lies when drawn: ring coordinate r at radius
// inner + r * (outer - inner) / rings, in world units, and the point at that
// radius and angle a, (radius cos a, radius sin a), mapped by the call's transform.
struct LayerPlacement {
  float inner = 0.0f;
  float outer = 0.0f;
  float rings = 1.0f;
  friend bool operator==(const LayerPlacement&, const LayerPlacement&) = default;
};

// Made by a canvas from LayerMeshData; only that canvas (or a frame record
// replayed onto it) draws it. Never changes once made. Its parts are counted
// in whatever its maker keeps (sectors, vertices): their number and which are
// empty are the same in every unit.
class LayerMesh {
 public:
  explicit LayerMesh(MeshParts parts);
  LayerMesh(const LayerMesh&) = delete;
  LayerMesh& operator=(const LayerMesh&) = delete;
  virtual ~LayerMesh() = default;
  // Process-wide, never reused: two meshes with one serial are one mesh.
  std::uint64_t serial() const { return serial_; }
  const MeshParts& parts() const { return parts_; }

 private:
  std::uint64_t serial_;
  MeshParts parts_;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // The picture in window pixels (800 x 800): what the game draws in. The
  // screen may show it larger or smaller, with bars beside it.
  virtual double view_width() const = 0;
  virtual double view_height() const = 0;
  // Screen pixels to a window pixel in this frame (1 where the picture is
  // shown at its own size): text is rasterised at its size times this, so
  // that it stays sharp at any size.
  virtual double pixel_scale() const = 0;

  // The whole screen, bars beside the picture included, to `colour`.
  virtual void clear(Colour colour) = 0;

  // `colour` blended over the whole screen, bars beside the picture included
  // (the screen fade). Every other call draws within the picture alone.
  virtual void fill_screen(Colour colour) = 0;

  virtual void fill_rect(const Transform& t, double x, double y, double w, double h, Colour colour) = 0;

  // One triangle list in one colour: `fill` hands its batches to the sink.
  // The vertices are mapped by `t`.
  virtual void triangle_list(const Transform& t, Colour colour,
                             const std::function<void(const TriangleSink&)>& fill) = 0;

  // One part of a layer mesh in one colour, placed by `placement` and mapped by `t`.
  virtual void layer_mesh(const Transform& t, const LayerMesh& mesh, std::size_t part,
                          const LayerPlacement& placement, Colour colour) = 0;

  // An image with its top-left corner at (x, y), one unit of `t` to a pixel
  // of the texture, untinted. Sampled bilinearly, from the one size it has:
  // sharp where the texture's pixels meet the screen's one to one, as the
  // game's images do in a picture of their scale (texture_file.h).
  virtual void image(const Transform& t, const Texture& texture, double x, double y) = 0;

  // One glyph: the atlas rectangle (in atlas pixels) drawn at (x, y) with size (w, h), tinted.
  virtual void glyph(const Transform& t, const GlyphAtlasPage& page, int src_x, int src_y, int w,
                     int h, double x, double y, Colour colour) = 0;
};

// A texture being made a band of rows at a time (ResourceFactory::start_texture).
class TextureMaking {
 public:
  virtual ~TextureMaking() = default;
  // Makes the next band of rows; true once the texture is whole.
  virtual bool step() = 0;
  // The texture, once step() has said true.
  virtual std::unique_ptr<Texture> take() = 0;
};

// Makes what a canvas draws: textures and layer meshes (on the GPU for
// OpenGL). Kept apart from the drawing calls, so that drawing a frame
// allocates nothing: phases make theirs when they enter, or in a step of
// their own before they draw. What one makes, only the canvas of the same
// implementation draws. It also tells what the platform it draws on is like
// where that decides what to make: the picture's scale, and how work beside
// the game runs.
class ResourceFactory {
 public:
  virtual ~ResourceFactory() = default;

  // Makes a texture from 8-bit RGBA pixels (straight alpha, sRGB colour), at once.
  std::unique_ptr<Texture> make_texture(Image image);
  // The same a band of rows a step, so that a large image reaches the GPU
  // without holding up a frame: what the steps make may not be drawn before
  // the texture is whole.
  virtual std::unique_ptr<TextureMaking> start_texture(Image image) = 0;

  // Makes a layer mesh from `data`. Not for every frame: a level makes one
  // when a level is loaded into a layer.
  virtual std::unique_ptr<LayerMesh> make_layer_mesh(const LayerMeshData& data) = 0;

  // Screen pixels to a window pixel in the frames drawn now (the last one;
  // before the first, the one it will be drawn at): images are made for it.
  virtual double picture_scale() const = 0;
  // How work beside the game runs on this platform (core/background_work.h).
  virtual WorkMode work_mode() const = 0;
};
