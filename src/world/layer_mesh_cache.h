// The five layers' meshes for the levels phase, kept one per slot of the tile
// set collection and remade only when a level is loaded into a slot (the
// collection counts the loads). Turning, zooming and moving a layer to another depth remake
// nothing: the camera and the radii are the draw's arguments. A frame finds
// every mesh up to date, so it only compares five counts and draws; nothing is meshed,
// copied or allocated. LevelsPhase owns one and prepares it before it renders.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "drawing/canvas.h"
#include "world/tile_set_collection.h"

// Whether the layer at `depth` lies wholly beyond the farthest corner of a
// view_width x view_height view (one world unit being the view's width
// across and its height down), with a pixel to spare: drawing it would colour
// no pixel. The layer left last, once a zoom is over.
bool beyond_view(const TileSetCollection& collection, std::size_t depth, double view_width,
                 double view_height);

class LayerMeshCache {
 public:
  // Remakes, through `resources`, the mesh of every slot loaded since the last call.
  void prepare(ResourceFactory& resources, const TileSetCollection& collection);
  // The mesh of the layer at `depth` as of the last prepare; null for a layer with no cells.
  const LayerMesh* at(const TileSetCollection& collection, std::size_t depth) const;
  // Meshes made since construction.
  long meshes_made() const { return meshes_made_; }

 private:
  struct Slot {
    std::uint64_t loads = 0;  // the collection's count of loads into the slot, as meshed
    std::unique_ptr<LayerMesh> mesh;
  };

  std::array<Slot, DEPTH_COUNT> slots_;
  long meshes_made_ = 0;
};
