#include "drawing/frame_record.h"

#include <span>

FrameRecord::FrameRecord(double view_width, double view_height)
    : view_width_(view_width), view_height_(view_height) {}

void FrameRecord::start_frame(double view_width, double view_height, double pixel_scale) {
  view_width_ = view_width;
  view_height_ = view_height;
  pixel_scale_ = pixel_scale;
  calls_.clear();
  vertices_.clear();
  batch_sizes_.clear();
}

bool FrameRecord::same_as(const FrameRecord& other) const {
  return view_width_ == other.view_width_ && view_height_ == other.view_height_ &&
         pixel_scale_ == other.pixel_scale_ &&
         calls_ == other.calls_ && batch_sizes_ == other.batch_sizes_ &&
         vertices_ == other.vertices_;
}

void FrameRecord::clear(Colour colour) {
  Call call;
  call.kind = Kind::Clear;
  call.colour = colour;
  calls_.push_back(call);
}

void FrameRecord::fill_screen(Colour colour) {
  Call call;
  call.kind = Kind::Screen;
  call.colour = colour;
  calls_.push_back(call);
}

void FrameRecord::fill_rect(const Transform& t, double x, double y, double w, double h,
                            Colour colour) {
  Call call;
  call.kind = Kind::Rect;
  call.t = t;
  call.colour = colour;
  call.x = x;
  call.y = y;
  call.w = w;
  call.h = h;
  calls_.push_back(call);
}

void FrameRecord::triangle_list(const Transform& t, Colour colour,
                                const std::function<void(const TriangleSink&)>& fill) {
  Call call;
  call.kind = Kind::Triangles;
  call.t = t;
  call.colour = colour;
  call.first_vertex = vertices_.size();
  call.first_batch = batch_sizes_.size();
  fill([&](std::span<const Vec2> batch) {
    vertices_.insert(vertices_.end(), batch.begin(), batch.end());
    batch_sizes_.push_back(batch.size());
  });
  call.batch_count = batch_sizes_.size() - call.first_batch;
  calls_.push_back(call);
}

void FrameRecord::layer_mesh(const Transform& t, const LayerMesh& mesh, std::size_t part,
                             const LayerPlacement& placement, Colour colour) {
  Call call;
  call.kind = Kind::Layer;
  call.t = t;
  call.colour = colour;
  call.mesh = &mesh;
  call.mesh_serial = mesh.serial();
  call.part = part;
  call.placement = placement;
  calls_.push_back(call);
}

void FrameRecord::image(const Transform& t, const Texture& texture, double x, double y) {
  Call call;
  call.kind = Kind::Image;
  call.t = t;
  call.texture = &texture;
  call.x = x;
  call.y = y;
  calls_.push_back(call);
}

void FrameRecord::glyph(const Transform& t, const GlyphAtlasPage& page, int src_x, int src_y,
                        int w, int h, double x, double y, Colour colour) {
  Call call;
  call.kind = Kind::Glyph;
  call.t = t;
  call.colour = colour;
  call.page = &page;
  call.page_version = page.version;
  call.src_x = src_x;
  call.src_y = src_y;
  call.src_w = w;
  call.src_h = h;
  call.x = x;
  call.y = y;
  calls_.push_back(call);
}

void FrameRecord::replay(Canvas& target) const {
  for (const Call& call : calls_) {
    switch (call.kind) {
      case Kind::Clear:
        target.clear(call.colour);
        break;
      case Kind::Screen:
        target.fill_screen(call.colour);
        break;
      case Kind::Rect:
        target.fill_rect(call.t, call.x, call.y, call.w, call.h, call.colour);
        break;
      case Kind::Triangles:
        target.triangle_list(call.t, call.colour, [&](const TriangleSink& sink) {
          std::size_t start = call.first_vertex;
          for (std::size_t b = call.first_batch; b < call.first_batch + call.batch_count; ++b) {
            sink(std::span<const Vec2>(vertices_.data() + start, batch_sizes_[b]));
            start += batch_sizes_[b];
          }
        });
        break;
      case Kind::Layer:
        target.layer_mesh(call.t, *call.mesh, call.part, call.placement, call.colour);
        break;
      case Kind::Image:
        target.image(call.t, *call.texture, call.x, call.y);
        break;
      case Kind::Glyph:
        target.glyph(call.t, *call.page, call.src_x, call.src_y, call.src_w, call.src_h, call.x,
                     call.y, call.colour);
        break;
    }
  }
}
