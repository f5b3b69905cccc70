/*
 * Turns drawing calls into flat data that can be compared and drawn again later. Each drawing
 * method fills a Call with the values that decide the picture and passes it to add, with a Source
 * holding pointers where the replay needs them. Triangle vertices and batch sizes go into two
 * lists shared by the whole frame, and calls refer to them by index. start_frame empties it all,
 * same_as compares two records, and replay walks the calls in order onto another canvas.
 */
#include "drawing/frame_record.h"

#include <span>

FrameRecord::FrameRecord(double view_width, double view_height)
    : view_width_(view_width), view_height_(view_height) {}

void FrameRecord::start_frame(double view_width, double view_height, double pixel_scale) {
  view_width_ = view_width;
  view_height_ = view_height;
  pixel_scale_ = pixel_scale;
  // The four lists are emptied together because calls hold indices into the others. Clearing keeps
  // the vectors' capacity, so a reused record soon stops allocating.
  calls_.clear();
  sources_.clear();
  vertices_.clear();
  batch_sizes_.clear();
}

bool FrameRecord::same_as(const FrameRecord& other) const {
  // sources_ is left out: its pointers are covered by the serials and page versions in the calls,
  // and first_vertex follows from the batch sizes. Batches and vertices need their own comparison
  // because a call holds only their positions.
  return view_width_ == other.view_width_ && view_height_ == other.view_height_ &&
         pixel_scale_ == other.pixel_scale_ && calls_ == other.calls_ &&
         batch_sizes_ == other.batch_sizes_ && vertices_ == other.vertices_;
}

void FrameRecord::add(const Call& call, const Source& source) {
  // Both lists grow together, since replay pairs them by index.
  calls_.push_back(call);
  sources_.push_back(source);
}

// Recorded like any other call; earlier calls stay in the record.
void FrameRecord::clear(Colour colour) {
  Call call;
  call.kind = Kind::Clear;
  call.colour = colour;
  add(call);
}

void FrameRecord::fill_screen(Colour colour) {
  Call call;
  call.kind = Kind::Screen;
  call.colour = colour;
  add(call);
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
  add(call);
}

void FrameRecord::triangle_list(const Transform& t, Colour colour,
                                const std::function<void(const TriangleSink&)>& fill) {
  Call call;
  call.kind = Kind::Triangles;
  call.t = t;
  call.colour = colour;
  Source source;
  // Both starts are taken before `fill` appends. After a list with batches of 3 and 6 vertices,
  // the next one gets first_vertex 9 and first_batch 2.
  source.first_vertex = vertices_.size();
  call.first_batch = batch_sizes_.size();
  // `fill` runs once, here, and its vertices are copied, so nothing it captures has to outlive
  // this call. It must not draw into this record, as nested batches would be counted as its own.
  fill([&](std::span<const Vec2> batch) {
    vertices_.insert(vertices_.end(), batch.begin(), batch.end());
    batch_sizes_.push_back(batch.size());
  });
  call.batch_count = batch_sizes_.size() - call.first_batch;
  add(call, source);
}

void FrameRecord::layer_mesh(const Transform& t, const LayerMesh& mesh, std::size_t part,
                             const LayerPlacement& placement, Colour colour) {
  Call call;
  call.kind = Kind::Layer;
  call.t = t;
  call.colour = colour;
  call.mesh_serial = mesh.serial();
  call.part = part;
  call.placement = placement;
  Source source;
  source.mesh = &mesh;
  add(call, source);
}

void FrameRecord::image(const Transform& t, const Texture& texture, double x, double y) {
  Call call;
  call.kind = Kind::Image;
  call.t = t;
  call.texture_serial = texture.serial();
  call.x = x;
  call.y = y;
  Source source;
  source.texture = &texture;
  add(call, source);
}

void FrameRecord::glyph(const Transform& t, const GlyphAtlasPage& page, int src_x, int src_y,
                        int w, int h, double x, double y, Colour colour) {
  Call call;
  call.kind = Kind::Glyph;
  call.t = t;
  call.colour = colour;
  call.page_id = page.id;
  // The version as of this call: if the page gains glyphs afterwards, the same glyph drawn in the
  // next frame compares as different.
  call.page_version = page.version;
  call.src_x = src_x;
  call.src_y = src_y;
  call.src_w = w;
  call.src_h = h;
  call.x = x;
  call.y = y;
  Source source;
  source.page = &page;
  add(call, source);
}

// `target` must not be this record: appending while looping could move the lists being read.
void FrameRecord::replay(Canvas& target) const {
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    const Call& call = calls_[i];
    const Source& source = sources_[i];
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
          // Starts afresh on each run, so a target may run the callback more than once within its
          // call. Batches keep their recorded boundaries.
          std::size_t start = source.first_vertex;
          for (std::size_t b = call.first_batch; b < call.first_batch + call.batch_count; ++b) {
            sink(std::span<const Vec2>(vertices_.data() + start, batch_sizes_[b]));
            start += batch_sizes_[b];
          }
        });
        break;
      case Kind::Layer:
        target.layer_mesh(call.t, *source.mesh, call.part, call.placement, call.colour);
        break;
      case Kind::Image:
        target.image(call.t, *source.texture, call.x, call.y);
        break;
      case Kind::Glyph:
        target.glyph(call.t, *source.page, call.src_x, call.src_y, call.src_w, call.src_h, call.x,
                     call.y, call.colour);
        break;
    }
  }
}
