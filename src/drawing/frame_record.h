// One frame's drawing kept as data, exactly as the game drew it (transforms,
// colours, vertex batches, textures). The App has the game draw into a record,
// compares it with the frame already on screen and replays it onto the OpenGL
// canvas only when something changed: a still screen, such as the title
// between two blinks, then costs no drawing and no buffer swap.
// Two frames are the same when every call draws the same thing: textures and
// layer meshes are compared by serial (neither changes once made, and no
// serial is used twice), glyph pages by id and version. What a call names is
// kept by reference for the replay, so it must outlive the replay.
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

  // What one call draws: every field is compared between frames.
  struct Call {
    Kind kind = Kind::Clear;
    Transform t;
    Colour colour;
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;  // rect, image and glyph placement
    std::uint64_t texture_serial = 0;
    int page_id = 0;
    std::uint64_t page_version = 0;             // glyph pages grow: a new version draws anew
    int src_x = 0, src_y = 0, src_w = 0, src_h = 0;
    std::size_t first_batch = 0;                // triangle batches in batch_sizes_
    std::size_t batch_count = 0;
    std::uint64_t mesh_serial = 0;
    std::size_t part = 0;
    LayerPlacement placement;
    friend bool operator==(const Call&, const Call&) = default;
  };
  // Where to find what a call names, for its replay; not compared.
  struct Source {
    const Texture* texture = nullptr;
    const GlyphAtlasPage* page = nullptr;
    const LayerMesh* mesh = nullptr;
    std::size_t first_vertex = 0;  // where its batches start in vertices_
  };

  void add(const Call& call, const Source& source);
  void add(const Call& call) { add(call, Source()); }

  double view_width_;
  double view_height_;
  double pixel_scale_ = 1.0;
  std::vector<Call> calls_;
  std::vector<Source> sources_;          // one a call
  std::vector<Vec2> vertices_;           // every triangle batch, one after another
  std::vector<std::size_t> batch_sizes_;  // vertices per batch, in order
};
