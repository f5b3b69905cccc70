// Cached world-space tile meshes. Every expression that makes a coordinate is
// written as in TileSet::draw_tiles and append_triangles, in the same order and
// precision, so that the vertices match theirs bit for bit.
#include "tile_mesh_cache.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TileType DRAWN_TYPES[] = {TileType::Ground, TileType::Deadly, TileType::Goal,
                                    TileType::Checkpoint};

// Pixels a layer must lie beyond the view's farthest corner to be left out;
// far more than the rounding of any vertex.
constexpr double CULL_MARGIN = 1.0;
// Widens the sag of a chord below its arc, for the rounding of the sample angles.
constexpr double SAG_SLACK = 1.01;
constexpr double TWO_PI = 6.283185307179586;

std::size_t type_index(TileType type) { return static_cast<std::size_t>(type); }

}  // namespace

bool LayerMesh::refresh(const TileSet& layer) {
  const std::size_t rings = layer.num_r();
  const std::size_t columns = layer.num_p();
  const bool same_cells = built && settings.num_r == rings && settings.num_p == columns &&
                          cells == layer.tiles;
  if (same_cells && radii == layer.radii) return false;

  if (!same_cells) {
    settings = layer.settings;
    cells = layer.tiles;
    // The angle table of draw_tiles, then the sample angles of append_triangles.
    cosines.resize(columns * EDGE_SAMPLES);
    sines.resize(columns * EDGE_SAMPLES);
    const float cells_f = static_cast<float>(columns);
    for (std::size_t p = 0; p < columns; ++p) {
      const float start_angle = static_cast<float>(p) / cells_f * PI_F * 2.0f;
      const float end_angle = static_cast<float>(p + 1) / cells_f * PI_F * 2.0f;
      const float span = end_angle - start_angle;
      for (int i = 0; i < EDGE_SAMPLES; ++i) {
        const float a = static_cast<float>(i) * span * ONE_NINTH + start_angle;
        const float c = std::cos(a);
        const float s = std::sin(a);
        cosines[p * EDGE_SAMPLES + i] = c;
        sines[p * EDGE_SAMPLES + i] = s;
      }
    }
    std::array<std::size_t, TILE_TYPE_COUNT> counts{};
    for (TileType type : cells) {
      if (type_index(type) < TILE_TYPE_COUNT) ++counts[type_index(type)];
    }
    for (std::size_t t = 0; t < TILE_TYPE_COUNT; ++t) {
      points[t].clear();
      points[t].reserve(counts[t] * POINTS_PER_TILE);
    }
  }
  radii = layer.radii;

  for (std::vector<Vec2>& list : points) list.clear();
  min_radius = std::min(radii.inner, radii.outer);
  for (std::size_t r = 0; r < rings; ++r) {
    const float inner = layer.radius_at(static_cast<float>(r));
    const float outer = layer.radius_at(static_cast<float>(r + 1));
    min_radius = std::min({min_radius, inner, outer});
    const TileType* row = cells.data() + r * columns;
    for (std::size_t p = 0; p < columns; ++p) {
      if (row[p] == TileType::Empty || type_index(row[p]) >= TILE_TYPE_COUNT) continue;
      std::vector<Vec2>& out = points[type_index(row[p])];
      const float* c = cosines.data() + p * EDGE_SAMPLES;
      const float* s = sines.data() + p * EDGE_SAMPLES;
      for (int i = 0; i < EDGE_SAMPLES; ++i) out.push_back({inner * c[i], inner * s[i]});
      for (int i = 0; i < EDGE_SAMPLES; ++i) out.push_back({outer * c[i], outer * s[i]});
    }
  }
  built = true;
  version = next_triangles_version();
  return true;
}

bool layer_may_show(float min_radius, std::size_t num_p, const Transform& t, double view_width,
                    double view_height) {
  if (num_p == 0) return true;  // no cells: nothing to leave out
  // The triangles come nearest to the centre at the middle of a chord of the inner arc.
  const double half_segment = TWO_PI / static_cast<double>(num_p) / SEGMENTS_PER_TILE / 2.0;
  const double nearest = static_cast<double>(min_radius) * std::cos(half_segment * SAG_SLACK);
  if (!(nearest > 0.0)) return true;
  // The least any world distance is stretched by t: its smaller singular value.
  const double sum = t.m00 * t.m00 + t.m01 * t.m01 + t.m10 * t.m10 + t.m11 * t.m11;
  const double det = t.m00 * t.m11 - t.m01 * t.m10;
  const double least_stretch =
      std::sqrt(std::max(0.0, (sum - std::sqrt(std::max(0.0, sum * sum - 4.0 * det * det))) / 2.0));
  // The view lies inside the circle through its corner farthest from the centre.
  double farthest = 0.0;
  for (double x : {0.0, view_width}) {
    for (double y : {0.0, view_height}) {
      farthest = std::max(farthest, std::hypot(x - t.m02, y - t.m12));
    }
  }
  return nearest * least_stretch <= farthest + CULL_MARGIN;
}

void TileMeshCache::prepare(const TileSetCollection& collection, const Transform& camera,
                            double view_width, double view_height, bool cull) {
  bool changed = !valid_ || !(camera == camera_);
  for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
    const TileSet& layer = collection.slot_at(depth);
    LayerMesh& mesh = layers_[depth];
    mesh.refresh(layer);
    const bool shown =
        !cull || layer_may_show(mesh.min_radius, layer.num_p(), camera, view_width, view_height);
    if (mesh.version != layer_versions_[depth] || shown != shown_[depth]) changed = true;
    layer_versions_[depth] = mesh.version;
    shown_[depth] = shown;
  }
  if (!changed) return;
  camera_ = camera;
  valid_ = true;

  // The transform as append_triangles takes it: single precision, products in its order.
  const float m00 = static_cast<float>(camera.m00), m01 = static_cast<float>(camera.m01);
  const float m02 = static_cast<float>(camera.m02), m10 = static_cast<float>(camera.m10);
  const float m11 = static_cast<float>(camera.m11), m12 = static_cast<float>(camera.m12);
  for (TileType type : DRAWN_TYPES) {
    PassVertices& pass = passes_[type_index(type)];
    std::size_t tiles = 0;
    for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
      if (shown_[depth]) tiles += layers_[depth].points[type_index(type)].size() / POINTS_PER_TILE;
    }
    pass.vertices.resize(tiles * VERTICES_PER_TILE);
    Vec2* out = pass.vertices.data();
    for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
      if (!shown_[depth]) continue;
      const std::vector<Vec2>& world = layers_[depth].points[type_index(type)];
      for (std::size_t first = 0; first < world.size(); first += POINTS_PER_TILE) {
        Vec2 inner[EDGE_SAMPLES];
        Vec2 outer[EDGE_SAMPLES];
        for (int i = 0; i < EDGE_SAMPLES; ++i) {
          const Vec2 a = world[first + i];
          const Vec2 b = world[first + EDGE_SAMPLES + i];
          inner[i] = {m00 * a.x + m01 * a.y + m02, m10 * a.x + m11 * a.y + m12};
          outer[i] = {m00 * b.x + m01 * b.y + m02, m10 * b.x + m11 * b.y + m12};
        }
        for (int i = 1; i <= SEGMENTS_PER_TILE; ++i) {
          *out++ = inner[i - 1];
          *out++ = inner[i];
          *out++ = outer[i];
          *out++ = outer[i];
          *out++ = outer[i - 1];
          *out++ = inner[i - 1];
        }
      }
    }
    pass.version = next_triangles_version();
  }
}

SharedTriangles TileMeshCache::pass(TileType type) const {
  const PassVertices& pass = passes_[type_index(type)];
  return {std::span<const Vec2>(pass.vertices), pass.version};
}
