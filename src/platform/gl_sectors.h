// The OpenGL canvas's layer meshes (canvas.h): each in GL buffers of its own,
// one vertex array each, made once; drawing one part is a single draw call
// through the sector shader, which places every vertex from the draw's
// uniforms: the layer's radii, the transform and the colour. No vertex of a
// layer passes through the CPU in a frame. Each sector (cut into slices of at
// most MAX_SLICE_ANGLE) is drawn as one quad that covers it with a pixel to
// spare, and the fragment shader keeps the pixels whose centres lie inside
// the sector: between its two radii and its two straight edges. So arcs are
// true arcs at any size, and a few large triangles cover what thousands of
// thin ones did. A pixel within EDGE_TOLERANCE of an edge counts as inside on
// both sides: two sectors that share an edge place it with their own
// rounding, and must not both leave out a pixel centre that lies on it.
//
// Used by GlCanvas alone, which sets the blending and counts the draws. The
// sector program is built when first needed, or beforehand a piece at a time
// through warm_up_step, and a first throwaway draw has the driver prepare
// what it needs for the first real one.
#pragma once

#include "platform/gl.h"

#include <memory>
#include <numbers>

#include "drawing/canvas.h"
#include "platform/frame_size.h"
#include "platform/gl_program.h"

class GlSectorRenderer {
 public:
  // Widest slice of a sector that one quad covers: its outer side stands up
  // to 1 / cos(MAX_SLICE_ANGLE / 2) - 1 (8 %) of the radius beyond the arc,
  // fragments that the shader throws away. Narrower slices cost more
  // triangles than they save fragments (measured on the levels).
  static constexpr double MAX_SLICE_ANGLE = std::numbers::pi / 4.0;  // radians
  // How far, in framebuffer pixels, a quad reaches beyond its sector on every
  // side: more than the rasteriser moves a vertex when it snaps it to its grid.
  static constexpr double COVER_MARGIN = 1.0;
  // A pixel centre this close to a sector's edge, in framebuffer pixels, counts as inside.
  static constexpr double EDGE_TOLERANCE = 1e-3;

  // Builds nothing yet: the program is built by warm_up_step or on first use
  // (fatal if its shaders cannot be built).
  GlSectorRenderer();
  ~GlSectorRenderer();
  GlSectorRenderer(const GlSectorRenderer&) = delete;
  GlSectorRenderer& operator=(const GlSectorRenderer&) = delete;

  // Binds a vertex array of its own: the caller binds its own again.
  std::unique_ptr<LayerMesh> make_mesh(const LayerMeshData& data);
  // Whether `mesh` was made by this renderer.
  bool made(const LayerMesh& mesh) const;

  // The projection of the frame about to be drawn.
  void begin_frame(PixelSize drawable, const PicturePlacement& picture);
  // Whether drawing part `part` of a mesh this renderer made with `t` can
  // colour a pixel: the part is not empty and `t` does not flatten it.
  bool shows(const Transform& t, const LayerMesh& mesh, std::size_t part) const;
  // Draws part `part` of a mesh this renderer made, in the colour as the
  // framebuffer wants it, and returns the triangles sent (0 when it does not
  // show). Leaves its own program and vertex array bound.
  long draw(const Transform& t, const LayerMesh& mesh, std::size_t part,
            const LayerPlacement& placement, const Colour& encoded);

  // One piece of the program's build; false when it is built.
  bool build_step() { return program_.step(); }
  bool built() const { return program_.built(); }
  // A draw of a sector that lies wholly outside the picture, with the blending
  // and framebuffer encoding as they stand: it changes no pixel, but the
  // driver prepares its code for that state as for a real draw. Builds the
  // program if need be; leaves its own program and vertex array bound.
  void throwaway_draw();

 private:
  // Framebuffer pixels per world unit under a transform: `most` is at least
  // its largest stretch and `least` at most its smallest, so that the margin
  // reaches a pixel in every direction and the tolerance stays within its
  // fraction of one.
  struct Stretch {
    double most;
    double least;
  };
  Stretch stretch(const Transform& t) const;
  // The program, in use, with its uniforms found and the frame's projection set.
  void use_program();

  StagedProgram program_;
  bool located_ = false;  // the uniforms below were looked up
  ProjectionUniforms projection_;
  struct Uniforms {
    GLint row0 = -1;       // the transform's first row (m00, m01, m02)
    GLint row1 = -1;       // and its second
    GLint placement = -1;  // inner radius, outer radius, ring count
    GLint slack = -1;      // COVER_MARGIN and EDGE_TOLERANCE in world units
    GLint colour = -1;     // as the framebuffer wants it
  } uniforms_;
  double scale_ = 1.0;  // framebuffer pixels a window pixel, this frame
  PixelSize drawable_;  // this frame's
  PicturePlacement picture_;
  std::unique_ptr<LayerMesh> throwaway_mesh_;  // one sector, for throwaway_draw
};
