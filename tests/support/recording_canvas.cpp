/*
 * Turns each drawing call into a plain struct appended to `calls`, so the vector's order is the
 * order of drawing. Points go through the call's transform as they are recorded, except a layer
 * mesh's sectors, which stay in world units beside a copy of the transform. Meshes and textures
 * made here keep copies of their source data, and drawing a mesh reads that data back to work out
 * its sectors.
 */
#include "recording_canvas.h"

#include "core/fatal.h"
#include "drawing/glyph_cache.h"

std::size_t TriangleListCall::vertex_count() const {
  std::size_t n = 0;
  for (const auto& batch : batches) n += batch.size();
  return n;
}

void RecordingCanvas::clear(Colour colour) { calls.emplace_back(ClearCall{colour}); }

void RecordingCanvas::fill_screen(Colour colour) { calls.emplace_back(ScreenCall{colour}); }

void RecordingCanvas::fill_rect(const Transform& t, double x, double y, double w, double h,
                                Colour colour) {
  RectCall call{colour, {}};
  // Each corner is mapped on its own, so a rotated rectangle keeps its true shape. For x = 50 and
  // w = 100 the xs are 50, 150, 150, 50.
  const double xs[4] = {x, x + w, x + w, x};
  const double ys[4] = {y, y, y + h, y + h};
  for (int i = 0; i < 4; ++i) {
    double ox, oy;
    t.apply(xs[i], ys[i], ox, oy);
    call.corners[i] = {static_cast<float>(ox), static_cast<float>(oy)};
  }
  calls.emplace_back(call);
}

void RecordingCanvas::triangle_list(const Transform& t, Colour colour,
                                    const std::function<void(const TriangleSink&)>& fill) {
  TriangleListCall call{colour, {}};
  // The sink copies every batch as it comes, keeping the batch boundaries. The call joins `calls`
  // only once `fill` has returned.
  fill([&](std::span<const Vec2> batch) {
    std::vector<Vec2>& mapped = call.batches.emplace_back();
    mapped.reserve(batch.size());
    for (const Vec2& v : batch) mapped.push_back(t.apply(v));
  });
  calls.emplace_back(std::move(call));
}

std::unique_ptr<LayerMesh> RecordingCanvas::make_layer_mesh(const LayerMeshData& data) {
  ++layer_meshes_made;
  return std::make_unique<RecordedLayerMesh>(data);
}

void RecordingCanvas::layer_mesh(const Transform& t, const LayerMesh& mesh, std::size_t part,
                                 const LayerPlacement& placement, Colour colour) {
  const auto* recorded = dynamic_cast<const RecordedLayerMesh*>(&mesh);
  if (!recorded) fatal("A layer mesh was drawn that this recording canvas did not make");
  // The mesh and, for images, the texture are kept as bare pointers, so they must outlive any use
  // of them through the record.
  LayerMeshCall call{colour, &mesh, part, placement, t, {}};
  const LayerMeshData& data = recorded->data();
  const std::size_t first = data.parts.first(part);
  // Ring 0 lies on the inner radius and ring `rings` on the outer: with inner 1, outer 3 and 4
  // rings, ring 1 gives 1.5.
  const auto radius = [&](float ring) {
    return placement.inner + ring * (placement.outer - placement.inner) / placement.rings;
  };
  for (std::size_t i = first; i < first + data.parts.size(part); ++i) {
    const LayerSector& s = data.sectors[i];
    call.sectors.push_back({radius(s.ring_from), radius(s.ring_to), s.angle_from, s.angle_to});
  }
  calls.emplace_back(std::move(call));
}

void RecordingCanvas::image(const Transform& t, const Texture& texture, double x, double y) {
  ImageCall call{&texture, 0.0, 0.0, t};
  t.apply(x, y, call.x, call.y);
  calls.emplace_back(call);
}

void RecordingCanvas::glyph(const Transform& t, const GlyphAtlasPage& page, int src_x, int src_y,
                            int w, int h, double x, double y, Colour colour) {
  GlyphCall call{page.id, src_x, src_y, w, h, 0.0, 0.0, colour};
  t.apply(x, y, call.x, call.y);
  calls.emplace_back(call);
}

std::unique_ptr<TextureMaking> RecordingCanvas::start_texture(Image image) {
  // One step, as the image is only kept.
  class Making : public TextureMaking {
   public:
    Making(RecordingCanvas& canvas, Image image) : canvas_(canvas), image_(std::move(image)) {}
    bool step() override { return true; }
    std::unique_ptr<Texture> take() override {
      ++canvas_.textures_made;
      return std::make_unique<RecordedTexture>(image_);
    }

   private:
    // Held by reference for the count in `take()`, so the canvas must outlive the making.
    RecordingCanvas& canvas_;
    Image image_;
  };
  return std::make_unique<Making>(*this, std::move(image));
}
