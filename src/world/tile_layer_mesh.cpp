#include "world/tile_layer_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

int arc_segments(std::size_t num_p, double largest_radius) {
  if (num_p == 0 || !(largest_radius > MAX_CHORD_SAG)) return 1;
  // The widest angle whose chord strays no more than MAX_CHORD_SAG at this radius.
  const double widest = 2.0 * std::acos(1.0 - MAX_CHORD_SAG / largest_radius);
  const double cell = 2.0 * std::numbers::pi / static_cast<double>(num_p);
  const double needed = std::ceil(cell / widest);
  return static_cast<int>(std::clamp(needed, 1.0, static_cast<double>(SEGMENTS_PER_TILE)));
}

LayerMeshData mesh_tile_layer(const TileSet& layer, int segments) {
  const std::size_t rings = layer.num_r();
  const std::size_t width = layer.num_p();
  const auto samples = static_cast<std::size_t>(segments) + 1;
  const float fraction = 1.0f / static_cast<float>(segments);

  // Cosine and sine of every sample angle, column by column.
  std::vector<float> cosines(width * samples), sines(width * samples);
  for (std::size_t p = 0; p < width; ++p) {
    const float start = cell_edge_angle(p, width);
    const float end = cell_edge_angle(p + 1, width);
    const float span = end - start;
    for (std::size_t i = 0; i < samples; ++i) {
      const float a = i == 0             ? start
                      : i + 1 == samples ? end
                                         : static_cast<float>(i) * span * fraction + start;
      cosines[p * samples + i] = std::cos(a);
      sines[p * samples + i] = std::sin(a);
    }
  }

  // The layer's outer boundary is pushed out so that its chords touch the arc
  // instead of cutting inside it: no sliver opens between it and the inner
  // boundary of the layer around it, whose chords cut inside that same circle.
  const auto segments_around = static_cast<double>(std::max<std::size_t>(width, 1) * (samples - 1));
  const double segment_angle = 2.0 * std::numbers::pi / segments_around;
  const auto push_out = static_cast<float>(1.0 / std::cos(segment_angle / 2.0));

  // The ring boundaries at which column p's type changes (0 and rings included).
  const auto type_at = [&](std::size_t r, std::size_t p) { return layer.tiles[r * width + p]; };
  const auto breaks_at = [&](std::size_t r, std::size_t p) {
    return r == 0 || r == rings || type_at(r, p) != type_at(r - 1, p);
  };

  std::array<std::vector<LayerVertex>, TILE_TYPE_COUNT> parts;
  std::vector<std::size_t> left_rings, right_rings;
  std::vector<std::size_t> ends(2);
  for (std::size_t p = 0; p < width; ++p) {
    const float* c = cosines.data() + p * samples;
    const float* s = sines.data() + p * samples;
    const std::size_t left = (p + width - 1) % width, right = (p + 1) % width;
    const auto vertex = [&](std::size_t ring, std::size_t sample) {
      const float scale = ring == rings ? push_out : 1.0f;
      return LayerVertex{static_cast<float>(ring), c[sample] * scale, s[sample] * scale};
    };
    for (std::size_t bottom = 0; bottom < rings;) {
      const TileType type = type_at(bottom, p);
      std::size_t top = bottom + 1;
      while (top < rings && type_at(top, p) == type) ++top;
      const auto t = static_cast<std::size_t>(type);
      if (type != TileType::Empty && t < TILE_TYPE_COUNT) {
        std::vector<LayerVertex>& part = parts[t];
        // Each side has a vertex wherever the column beside it changes type,
        // so that two columns share every vertex of their common side.
        left_rings.assign(1, bottom);
        right_rings.assign(1, bottom);
        for (std::size_t r = bottom + 1; r < top; ++r) {
          if (breaks_at(r, left)) left_rings.push_back(r);
          if (breaks_at(r, right)) right_rings.push_back(r);
        }
        left_rings.push_back(top);
        right_rings.push_back(top);
        ends = {bottom, top};
        // One strip per segment, zipped up from the bottom between its two sides.
        for (std::size_t i = 0; i + 1 < samples; ++i) {
          const std::vector<std::size_t>& a = i == 0 ? left_rings : ends;
          const std::vector<std::size_t>& b = i + 2 == samples ? right_rings : ends;
          std::size_t j = 0, k = 0;
          // A lone cell's segment comes out as append_triangles writes it.
          while (j + 1 < a.size() || k + 1 < b.size()) {
            if (j + 1 < a.size() && (k + 1 == b.size() || a[j + 1] < b[k + 1])) {
              part.insert(part.end(), {vertex(b[k], i + 1), vertex(a[j + 1], i), vertex(a[j], i)});
              ++j;
            } else {
              part.insert(part.end(), {vertex(a[j], i), vertex(b[k], i + 1), vertex(b[k + 1], i + 1)});
              ++k;
            }
          }
        }
      }
      bottom = top;
    }
  }

  LayerMeshData data;
  for (const std::vector<LayerVertex>& part : parts) {
    data.vertices.insert(data.vertices.end(), part.begin(), part.end());
    data.part_ends.push_back(data.vertices.size());
  }
  return data;
}
