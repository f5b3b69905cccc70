// The five nested layers and their zoom. Depth position k is slot
// (head + k) mod DEPTH_COUNT; advancing moves head on by one, so every layer
// steps one depth outward without being copied.
#include "world/tile_set_collection.h"

#include <utility>

#include "core/fatal.h"

namespace {

// Layers loaded ahead of the one left last: the current level and the next three.
constexpr std::size_t LOADED_AHEAD = DEPTH_COUNT - 1;

}  // namespace

TileSetCollection::TileSetCollection(const CollectionConfig& config)
    : level_files(config.level_files), depth_radii(config.depth_radii) {
  if (level_files.size() < LOADED_AHEAD) {
    fatal("The tile set collection needs at least " + std::to_string(LOADED_AHEAD) +
          " level files, but was given " + std::to_string(level_files.size()) + ".");
  }
  for (std::size_t k = 0; k < DEPTH_COUNT; ++k) {
    TileSet layer = k == 0 ? TileSet::empty() : TileSet::load(level_files[k - 1]);
    layer.radii = depth_radii[k];
    load_into(k, std::move(layer));
  }
}

void TileSetCollection::load_into(std::size_t depth, TileSet layer) {
  slot_at(depth) = std::move(layer);
  ++slot_loads[slot_index(depth)];
}

void TileSetCollection::start_zoom() {
  // Position 0 has left the screen; it stays where it is until it is replaced.
  for (std::size_t k = 1; k < DEPTH_COUNT; ++k) {
    TileSet& layer = slot_at(k);
    layer.zoom_from = layer.radii;
    layer.zoom_to = depth_radii[k - 1];
    layer.zoom_duration = ZOOM_DURATION;
    layer.zooming = true;
  }
  zooming = true;
}

void TileSetCollection::update(float dt) {
  if (!zooming) return;

  bool running = false;
  for (std::size_t k = 0; k < DEPTH_COUNT; ++k) {
    TileSet& layer = slot_at(k);
    if (!layer.zooming) continue;
    const float next = layer.zoom_progress + dt / layer.zoom_duration;
    if (next > 1.0f) {
      layer.radii = layer.zoom_to;
      layer.zooming = false;
      layer.zoom_progress = 0.0f;
    } else {
      // The radii shown use the progress from before this step: they lag by one update.
      const float progress = layer.zoom_progress;
      layer.radii.outer =
          layer.zoom_from.outer + (layer.zoom_to.outer - layer.zoom_from.outer) * progress;
      layer.radii.inner =
          layer.zoom_from.inner + (layer.zoom_to.inner - layer.zoom_from.inner) * progress;
      layer.zoom_progress = next;
      running = true;
    }
  }
  zooming = running;
  if (running) return;

  // The zoom has just ended: the layer left last goes, the next level not yet loaded comes in.
  head = (head + 1) % DEPTH_COUNT;
  const std::size_t next_level = advanced + LOADED_AHEAD;
  if (next_level < level_files.size()) {
    TileSet next = TileSet::load(level_files[next_level]);
    next.radii = depth_radii[DEPTH_COUNT - 1];
    load_into(DEPTH_COUNT - 1, std::move(next));
  } else {
    load_into(DEPTH_COUNT - 1, TileSet::empty());
  }
  ++advanced;
}

std::size_t TileSetCollection::slot_index(std::size_t depth) const {
  if (depth >= DEPTH_COUNT) fatal("Trying to get a tile set deeper than the deepest layer.");
  return (head + depth) % DEPTH_COUNT;
}

const TileSet& TileSetCollection::slot_at(std::size_t depth) const {
  return tile_sets[slot_index(depth)];
}

TileSet& TileSetCollection::slot_at(std::size_t depth) {
  const TileSetCollection& self = *this;
  return const_cast<TileSet&>(self.slot_at(depth));
}
