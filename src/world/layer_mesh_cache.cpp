/*
 * Keeps one mesh per slot, remade when the slot's load count changes, and tests whether a layer
 * lies out of sight. prepare walks slots while at translates a depth to its slot, so layers can
 * change depth without remeshing.
 */
#include "world/layer_mesh_cache.h"

#include <algorithm>
#include <cmath>

#include "world/tile_layer_mesh.h"

bool beyond_view(const TileSetCollection& collection, std::size_t depth, double view_width,
                 double view_height) {
  constexpr double SPARE = 1.0;  // window pixels
  const TileSet& layer = collection.slot_at(depth);
  if (layer.num_p() == 0) return false;
  // The shorter side gives the least stretch: at 800 x 600 the smaller radius must exceed 501 /
  // 600 = 0.835.
  const double nearest =
      std::min(layer.radii.inner, layer.radii.outer) * std::min(view_width, view_height);
  return nearest > std::hypot(view_width / 2.0, view_height / 2.0) + SPARE;
}

void LayerMeshCache::prepare(ResourceFactory& resources, const TileSetCollection& collection) {
  for (std::size_t index = 0; index < DEPTH_COUNT; ++index) {
    Slot& slot = slots_[index];
    if (slot.loads == collection.slot_loads[index]) continue;
    slot.loads = collection.slot_loads[index];
    // Dropped first, so a layer without cells leaves null, not the previous level's mesh.
    slot.mesh.reset();
    const TileSet& layer = collection.tile_sets[index];
    if (layer.num_p() > 0 && layer.num_r() > 0) {
      slot.mesh = resources.make_layer_mesh(mesh_tile_layer(layer));
      ++meshes_made_;
    }
  }
}

const LayerMesh* LayerMeshCache::at(const TileSetCollection& collection, std::size_t depth) const {
  return slots_[collection.slot_index(depth)].mesh.get();
}
