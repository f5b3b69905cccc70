// A canvas that draws nothing and keeps every call, in order, as plain
// structs with positions already mapped to window pixels (a layer mesh's sectors
// are kept in world units, with the transform). Tests use it to see
// what a phase or a text helper drew without a window or GL.
// Its textures are RecordedTexture objects that keep a copy of their image,
// its layer meshes RecordedLayerMesh objects that keep their sectors.
#pragma once

#include <cstddef>
#include <vector>
#include <variant>

#include "drawing/canvas.h"

// A fake texture: the image it was made from.
class RecordedTexture : public Texture {
 public:
  explicit RecordedTexture(const Image& image) : Texture(image.width, image.height), image_(image) {}
  const Image& image() const { return image_; }

 private:
  Image image_;
};

struct ClearCall {
  Colour colour;
};

// fill_screen: the whole screen.
struct ScreenCall {
  Colour colour;
};

struct RectCall {
  Colour colour;
  Vec2 corners[4];  // (x, y), (x + w, y), (x + w, y + h), (x, y + h) in window pixels
};

struct TriangleListCall {
  Colour colour;
  std::vector<std::vector<Vec2>> batches;  // as handed to the sink, in window pixels
  std::size_t vertex_count() const;
};

// A sector of a layer mesh placed by the draw's radii, in world units (the
// call's transform maps it to window pixels).
struct PlacedSector {
  float inner_radius = 0.0f;
  float outer_radius = 0.0f;
  float angle_from = 0.0f;  // radians
  float angle_to = 0.0f;
  friend bool operator==(const PlacedSector&, const PlacedSector&) = default;
};

// A part of a layer mesh, with its sectors placed.
struct LayerMeshCall {
  Colour colour;
  const LayerMesh* mesh = nullptr;
  std::size_t part = 0;
  LayerPlacement placement;
  Transform t;                        // as handed in
  std::vector<PlacedSector> sectors;  // the part's
};

struct ImageCall {
  const Texture* texture = nullptr;
  double x = 0.0;  // top-left corner in window pixels
  double y = 0.0;
  Transform t;     // as handed in
};

struct GlyphCall {
  int page_id = 0;
  int src_x = 0;  // atlas rectangle
  int src_y = 0;
  int w = 0;
  int h = 0;
  double x = 0.0;  // top-left corner in window pixels
  double y = 0.0;
  Colour colour;
};

using CanvasCall =
    std::variant<ClearCall, ScreenCall, RectCall, TriangleListCall, LayerMeshCall, ImageCall, GlyphCall>;

// A fake layer mesh: keeps its sectors, so that drawing it can record where they lie.
class RecordedLayerMesh : public LayerMesh {
 public:
  explicit RecordedLayerMesh(const LayerMeshData& data) : LayerMesh(data.parts), data_(data) {}
  const LayerMeshData& data() const { return data_; }

 private:
  LayerMeshData data_;
};

class RecordingCanvas : public Canvas, public ResourceFactory {
 public:
  static constexpr double DEFAULT_VIEW_SIZE = 800.0;  // window pixels per side

  explicit RecordingCanvas(double view_width = DEFAULT_VIEW_SIZE,
                           double view_height = DEFAULT_VIEW_SIZE)
      : view_width_(view_width), view_height_(view_height) {}

  std::vector<CanvasCall> calls;  // every call since construction or the last reset()
  int textures_made = 0;  // and taken from their making
  int layer_meshes_made = 0;
  double scale = 1.0;  // what pixel_scale() and picture_scale() say
  // How the work beside the game that it is asked for runs: one step a poll
  // by default, so that a test sees every step.
  WorkMode work = WorkMode::Polled;

  void reset() { calls.clear(); }

  // The calls of one kind, in order.
  template <typename Call>
  std::vector<const Call*> calls_of() const {
    std::vector<const Call*> out;
    for (const CanvasCall& call : calls) {
      if (const Call* c = std::get_if<Call>(&call)) out.push_back(c);
    }
    return out;
  }

  double view_width() const override { return view_width_; }
  double view_height() const override { return view_height_; }
  double pixel_scale() const override { return scale; }
  void clear(Colour colour) override;
  void fill_screen(Colour colour) override;
  void fill_rect(const Transform& t, double x, double y, double w, double h, Colour colour) override;
  void triangle_list(const Transform& t, Colour colour,
                     const std::function<void(const TriangleSink&)>& fill) override;
  std::unique_ptr<LayerMesh> make_layer_mesh(const LayerMeshData& data) override;
  void layer_mesh(const Transform& t, const LayerMesh& mesh, std::size_t part,
                  const LayerPlacement& placement, Colour colour) override;
  void image(const Transform& t, const Texture& texture, double x, double y) override;
  void glyph(const Transform& t, const GlyphAtlasPage& page, int src_x, int src_y, int w, int h,
             double x, double y, Colour colour) override;
  // Counted in textures_made when taken.
  std::unique_ptr<TextureMaking> start_texture(Image image) override;
  double picture_scale() const override { return scale; }
  WorkMode work_mode() const override { return work; }

 private:
  double view_width_;
  double view_height_;
};
