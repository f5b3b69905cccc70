// One frame's drawing kept as data, exactly as the game drew it (transforms,
// colours, vertex batches, textures). The App has the game draw into a record,
// compares it with the frame already on screen and replays it onto the OpenGL
// canvas only when something changed: a still screen, such as the title
// between two blinks, then costs no drawing and no buffer swap.
// Textures are compared by identity, so the App forgets the frame on screen
// whenever the phase changes (the only time textures are made or released).
// Layer meshes are kept by reference and serial: they must outlive the
// replay, and a mesh never changes, so the same serial is the same triangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drawing/canvas.h"
#include "drawing/glyph_cache.h"

class FrameRecord : public Canvas {
 public:
  FrameRecord(double view_width, double view_height);

  // Forgets the calls: a new frame of the given view size, shown at
  // `pixel_scale` screen pixels a window pixel, starts empty.
  void start_frame(double view_width, double view_height, double pixel_scale = 1.0);
  // Draws every call onto `target`, in order, with the same arguments.
  void replay(Canvas& target) const;
  bool same_as(const FrameRecord& other) const;
  bool empty() const { return calls_.empty(); }

  double view_width() const override { return view_width_; }
  double view_height() const override { return view_height_; }
  double pixel_scale() const override { return pixel_scale_; }
  void clear(Colour colour) override;
  void fill_screen(Colour colour) override;
  void fill_rect(const Transform& t, double x, double y, double w, double h, Colour colour) override;
  void triangle_list(const Transform& t, Colour colour,
                     const std::function<void(const TriangleSink&)>& fill) override;
  void layer_mesh(const Transform& t, const LayerMesh& mesh, std::size_t part,
                  const LayerPlacement& placement, Colour colour) override;
  void image(const Transform& t, const Texture& texture, double x, double y) override;
  void glyph(const Transform& t, const GlyphAtlasPage& page, int src_x, int src_y, int w, int h,
             double x, double y, Colour colour) override;

 private:
  enum class Kind : std::uint8_t { Clear, Screen, Rect, Triangles, Layer, Image, Glyph };

  struct Call {
    Kind kind = Kind::Clear;
    Transform t;
    Colour colour;
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;  // rect, image and glyph placement
    const Texture* texture = nullptr;
    const GlyphAtlasPage* page = nullptr;
    std::uint64_t page_version = 0;             // glyph pages grow: a new version draws anew
    int src_x = 0, src_y = 0, src_w = 0, src_h = 0;
    std::size_t first_vertex = 0;               // where its batches start in vertices_
    std::size_t first_batch = 0;                // triangle batches in batch_sizes_
    std::size_t batch_count = 0;
    const LayerMesh* mesh = nullptr;            // by reference; compared by serial
    std::uint64_t mesh_serial = 0;
    std::size_t part = 0;
    LayerPlacement placement;
    friend bool operator==(const Call& a, const Call& b) {
      return a.kind == b.kind && a.t == b.t && a.colour == b.colour && a.x == b.x && a.y == b.y &&
             a.w == b.w && a.h == b.h && a.texture == b.texture && a.page == b.page &&
             a.page_version == b.page_version && a.src_x == b.src_x && a.src_y == b.src_y &&
             a.src_w == b.src_w && a.src_h == b.src_h && a.first_batch == b.first_batch &&
             a.batch_count == b.batch_count && a.mesh_serial == b.mesh_serial && a.part == b.part &&
             a.placement == b.placement;
    }
  };

  double view_width_;
  double view_height_;
  double pixel_scale_ = 1.0;
  std::vector<Call> calls_;
  std::vector<Vec2> vertices_;           // every triangle batch, one after another
  std::vector<std::size_t> batch_sizes_;  // vertices per batch, in order
};
