// The five layers' meshes for the levels phase, kept one per slot of the tile
// set collection and remade only when a slot's cells or its tessellation
// change: a level is loaded into it, or its depth (and so the largest radius it
// reaches on screen) changes at the end of a zoom. A frame finds every mesh up
// to date, so it only compares and draws; nothing is meshed, copied or
// allocated. LevelsPhase::render owns one.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "drawing/canvas.h"
#include "world/tile_set_collection.h"

// The largest radius, in window pixels, that the layer at `depth` reaches on
// screen while it is there and through the zoom that takes it one depth out
// (at most the distance from the centre to the farthest corner of a
// view_width x view_height view, one world unit being the larger side).
double largest_radius_on_screen(const TileSetCollection& collection, std::size_t depth,
                                double view_width, double view_height);

// Whether the layer at `depth`, meshed with `segments` a cell arc, lies wholly
// beyond the farthest corner of the view, with a pixel to spare (the layer
// left last, once a zoom is over): drawing it would colour no pixel.
bool beyond_view(const TileSetCollection& collection, std::size_t depth, int segments,
                 double view_width, double view_height);

class LayerMeshCache {
 public:
  // Remakes, through `canvas`, the mesh of every slot whose cells or
  // tessellation changed since the last call.
  void prepare(Canvas& canvas, const TileSetCollection& collection, double view_width,
               double view_height);
  // The mesh of the layer at `depth` as of the last prepare; null for a layer with no cells.
  const LayerMesh* at(const TileSetCollection& collection, std::size_t depth) const;
  // Segments per cell arc of the layer at `depth` (0 for a layer with no cells).
  int segments_at(const TileSetCollection& collection, std::size_t depth) const;
  // Meshes made since construction.
  long meshes_made() const { return meshes_made_; }

 private:
  struct Slot {
    TileSetSettings settings;
    std::vector<TileType> cells;  // as meshed
    int segments = 0;
    std::unique_ptr<LayerMesh> mesh;
  };
  static std::size_t slot_index(const TileSetCollection& collection, std::size_t depth);

  std::array<Slot, DEPTH_COUNT> slots_;
  long meshes_made_ = 0;
};
