#include "world/layer_mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "world/tile_layer_mesh.h"

double largest_radius_on_screen(const TileSetCollection& collection, std::size_t depth,
                                double view_width, double view_height) {
  const TileSet& layer = collection.slot_at(depth);
  float world = std::max(std::fabs(layer.radii.inner), std::fabs(layer.radii.outer));
  const auto reach = [&world](const RingRadii& radii) {
    world = std::max({world, std::fabs(radii.inner), std::fabs(radii.outer)});
  };
  reach(collection.depth_radii[depth]);
  if (depth > 0) reach(collection.depth_radii[depth - 1]);
  if (layer.zooming) reach(layer.zoom_to);
  const double scale = std::max(view_width, view_height);  // pixels per world unit
  const double corner = std::hypot(view_width / 2.0, view_height / 2.0);
  return std::min(static_cast<double>(world) * scale, corner);
}

bool beyond_view(const TileSetCollection& collection, std::size_t depth, int segments,
                 double view_width, double view_height) {
  constexpr double SPARE = 1.0;  // window pixels
  const TileSet& layer = collection.slot_at(depth);
  if (layer.num_p() == 0 || segments <= 0) return false;
  // The chords come nearest to the centre halfway along the innermost arc.
  const double half_segment =
      std::numbers::pi / static_cast<double>(layer.num_p() * static_cast<std::size_t>(segments));
  const double nearest = std::min(layer.radii.inner, layer.radii.outer) *
                         std::min(view_width, view_height) * std::cos(half_segment);
  return nearest > std::hypot(view_width / 2.0, view_height / 2.0) + SPARE;
}

std::size_t LayerMeshCache::slot_index(const TileSetCollection& collection, std::size_t depth) {
  return static_cast<std::size_t>(&collection.slot_at(depth) - collection.tile_sets.data());
}

void LayerMeshCache::prepare(Canvas& canvas, const TileSetCollection& collection,
                             double view_width, double view_height) {
  for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
    const TileSet& layer = collection.slot_at(depth);
    Slot& slot = slots_[slot_index(collection, depth)];
    const int segments =
        layer.num_p() == 0
            ? 0
            : arc_segments(layer.num_p(),
                           largest_radius_on_screen(collection, depth, view_width, view_height));
    // Byte for byte: a few kilobytes a layer, a few thousand instructions a frame.
    const bool same = slot.segments == segments && slot.settings.num_r == layer.num_r() &&
                      slot.settings.num_p == layer.num_p() &&
                      slot.cells.size() == layer.tiles.size() &&
                      (layer.tiles.empty() ||
                       std::memcmp(slot.cells.data(), layer.tiles.data(), layer.tiles.size()) == 0);
    if (same) continue;
    slot.settings = layer.settings;
    slot.cells = layer.tiles;
    slot.segments = segments;
    slot.mesh.reset();
    if (segments > 0) {
      slot.mesh = canvas.make_layer_mesh(mesh_tile_layer(layer, segments));
      ++meshes_made_;
    }
  }
}

const LayerMesh* LayerMeshCache::at(const TileSetCollection& collection, std::size_t depth) const {
  return slots_[slot_index(collection, depth)].mesh.get();
}

int LayerMeshCache::segments_at(const TileSetCollection& collection, std::size_t depth) const {
  return slots_[slot_index(collection, depth)].segments;
}
