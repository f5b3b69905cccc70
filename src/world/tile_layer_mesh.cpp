/*
 * Covers a layer's non-empty cells with rectangles of the ring and angle grid and returns them as
 * sectors grouped by tile type. Each piece grows across rings first, then sideways, and marks its
 * cells in a shared bitmap before the scan moves on, so no cell lands in two sectors. The sectors
 * gather per type and are joined at the end.
 */
#include "world/tile_layer_mesh.h"

#include <array>
#include <vector>

LayerMeshData mesh_tile_layer(const TileSet& layer) {
  const std::size_t rings = layer.num_r();
  const std::size_t width = layer.num_p();
  const auto type_at = [&](std::size_t r, std::size_t p) { return layer.tiles[r * width + p]; };
  std::vector<bool> taken(layer.tiles.size(), false);
  const auto free_run = [&](std::size_t bottom, std::size_t top, std::size_t p, TileType type) {
    for (std::size_t r = bottom; r < top; ++r) {
      if (taken[r * width + p] || type_at(r, p) != type) return false;
    }
    return true;
  };

  std::array<std::vector<LayerSector>, TILE_TYPE_COUNT> parts;
  for (std::size_t bottom = 0; bottom < rings; ++bottom) {
    for (std::size_t p = 0; p < width; ++p) {
      const TileType type = type_at(bottom, p);
      const auto t = static_cast<std::size_t>(type);
      if (type == TileType::Empty || t >= TILE_TYPE_COUNT || taken[bottom * width + p]) continue;
      std::size_t top = bottom + 1;
      while (top < rings && free_run(top, top + 1, p, type)) ++top;
      std::size_t right = p + 1;
      while (right < width && free_run(bottom, top, right, type)) ++right;
      for (std::size_t q = p; q < right; ++q) {
        for (std::size_t r = bottom; r < top; ++r) taken[r * width + q] = true;
      }
      parts[t].push_back({static_cast<float>(bottom), static_cast<float>(top),
                          cell_edge_angle(p, width), cell_edge_angle(right, width)});
    }
  }

  LayerMeshData data;
  for (const std::vector<LayerSector>& part : parts) {
    data.sectors.insert(data.sectors.end(), part.begin(), part.end());
    // Ends are running totals: parts of 0, 3 and 0 sectors give 0, 3, 3.
    data.parts.ends.push_back(data.sectors.size());
  }
  return data;
}
