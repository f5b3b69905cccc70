#include "world/layer_mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "world/tile_layer_mesh.h"

bool beyond_view(const TileSetCollection& collection, std::size_t depth, double view_width,
                 double view_height) {
  constexpr double SPARE = 1.0;  // window pixels
  const TileSet& layer = collection.slot_at(depth);
  if (layer.num_p() == 0) return false;
  const double nearest =
      std::min(layer.radii.inner, layer.radii.outer) * std::min(view_width, view_height);
  return nearest > std::hypot(view_width / 2.0, view_height / 2.0) + SPARE;
}

std::size_t LayerMeshCache::slot_index(const TileSetCollection& collection, std::size_t depth) {
  return static_cast<std::size_t>(&collection.slot_at(depth) - collection.tile_sets.data());
}

void LayerMeshCache::prepare(ResourceFactory& resources, const TileSetCollection& collection) {
  for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
    const TileSet& layer = collection.slot_at(depth);
    Slot& slot = slots_[slot_index(collection, depth)];
    // Byte for byte: a few kilobytes a layer, a few thousand instructions a frame.
    const bool same = slot.settings.num_r == layer.num_r() &&
                      slot.settings.num_p == layer.num_p() &&
                      slot.cells.size() == layer.tiles.size() &&
                      (layer.tiles.empty() ||
                       std::memcmp(slot.cells.data(), layer.tiles.data(), layer.tiles.size()) == 0);
    if (same) continue;
    slot.settings = layer.settings;
    slot.cells = layer.tiles;
    slot.mesh.reset();
    if (layer.num_p() > 0 && layer.num_r() > 0) {
      slot.mesh = resources.make_layer_mesh(mesh_tile_layer(layer));
      ++meshes_made_;
    }
  }
}

const LayerMesh* LayerMeshCache::at(const TileSetCollection& collection, std::size_t depth) const {
  return slots_[slot_index(collection, depth)].mesh.get();
}
