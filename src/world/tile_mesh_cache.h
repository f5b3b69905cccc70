// The levels' tile drawing without meshing every tile on every frame. Each
// layer's cells are meshed once into world-space points (the sines and cosines
// once per grid width, the products with the radii once per radii), and kept
// until the layer's cells, grid or radii change: a level loads, or a zoom takes
// a step. A frame then only maps the cached points through the camera with the
// very arithmetic of append_triangles, so every vertex of a cell's outline
// comes out bit for bit as TileSet::draw_tiles makes it. When neither the
// camera nor any layer changed, a pass hands out the same vertices again under
// the same version. Layers that lie wholly outside the drawing area are left
// out: they would not colour a single pixel.
//
// Cells of one type stacked in a column are cut into triangles as one piece
// where that covers exactly the same pixels (tile_column.h): most of the
// level, whose cells would otherwise reach the rasteriser as long slivers.
// LevelsPhase::render owns one; draw_tiles stays the straightforward reference.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drawing/canvas.h"
#include "world/tile_column.h"
#include "world/tile_set.h"
#include "world/tile_set_collection.h"

inline constexpr std::size_t TILE_TYPE_COUNT = 5;  // TileType values 0 to 4

// A run of stacked cells of one type in one column of a layer.
struct TileColumn {
  std::size_t first = 0;  // its first world point
  std::size_t cells = 0;
  bool whole = false;     // cut whole, or cell by cell (tile_column.h)
};

// One layer meshed in world space.
struct LayerMesh {
  // What the mesh was built from.
  TileSetSettings settings;
  RingRadii radii;
  std::vector<TileType> cells;
  bool built = false;
  // The columns were cut for cameras that stretch at least this much.
  Stretch cut_for;
  // Cosine and sine of every sample angle, column by column (ARC_SAMPLES per column).
  std::vector<float> cosines;
  std::vector<float> sines;
  // Per tile type: its columns, and their world points one after another.
  std::array<std::vector<TileColumn>, TILE_TYPE_COUNT> columns;
  std::array<std::vector<Vec2>, TILE_TYPE_COUNT> points;
  std::array<std::size_t, TILE_TYPE_COUNT> triangles{};  // in all columns of the type
  float min_radius = 0.0f;  // the smallest ring radius, world units
  std::uint64_t version = 0;  // new whenever the points change

  // Brings the mesh up to date with `layer` as seen through a camera of
  // stretch `camera`; true if anything was rebuilt.
  bool refresh(const TileSet& layer, const Stretch& camera);
};

// Whether a layer whose rings start at `min_radius` (world units) and whose
// columns are `num_p` to the circle can colour any pixel of the view
// (0, 0)-(view_width, view_height) under `t`.
bool layer_may_show(float min_radius, std::size_t num_p, const Transform& t, double view_width,
                    double view_height);

class TileMeshCache {
 public:
  // Refreshes the five layers' meshes and, where the camera or a layer changed,
  // the vertices of the four drawn types. `cull` leaves out layers that lie
  // wholly outside the view (the game always culls; tests compare both ways).
  void prepare(const TileSetCollection& collection, const Transform& camera, double view_width,
               double view_height, bool cull = true);
  // The vertices of every cell of `type`, depth 0 to 4, ready for the camera's
  // output space, as draw_tiles would hand them over, layer after layer.
  SharedTriangles pass(TileType type) const;

  const LayerMesh& layer(std::size_t depth) const { return layers_[depth]; }

 private:
  struct PassVertices {
    std::vector<Vec2> vertices;
    std::uint64_t version = 0;
  };

  std::array<LayerMesh, DEPTH_COUNT> layers_;
  std::array<PassVertices, TILE_TYPE_COUNT> passes_;
  // What the pass vertices were made from.
  Transform camera_;
  std::array<std::uint64_t, DEPTH_COUNT> layer_versions_{};
  std::array<bool, DEPTH_COUNT> shown_{};
  bool valid_ = false;
  std::vector<Vec2> mapped_;  // one column's points through the camera
};
