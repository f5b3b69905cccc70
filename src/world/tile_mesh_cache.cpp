// Cached world-space tile meshes, a column of stacked cells at a time. Every
// expression that makes a cell's corner is written as in TileSet::draw_tiles
// and append_triangles, in the same order and precision, so that the corners
// match theirs bit for bit.
#include "world/tile_mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr TileType DRAWN_TYPES[] = {TileType::Ground, TileType::Deadly, TileType::Goal,
                                    TileType::Checkpoint};

// Pixels a layer must lie beyond the view's farthest corner to be left out;
// far more than the rounding of any vertex.
constexpr double CULL_MARGIN = 1.0;
// Widens the sag of a chord below its arc, for the rounding of the sample angles.
constexpr double SAG_SLACK = 1.01;
constexpr double TWO_PI = 6.283185307179586;
// Relative room in the stretch a layer's columns are cut for.
constexpr double STRETCH_ROOM = 1e-6;
// Where a whole column's fan centres lie: this fraction of the end ring inside
// its arc, between sample angles MIDDLE and MIDDLE + 1.
constexpr float FAN_DEPTH = 1.0f / 3.0f;
constexpr int MIDDLE = SEGMENTS_PER_TILE / 2;

std::size_t type_index(TileType type) { return static_cast<std::size_t>(type); }

// The world points of a column of `n` cells cut cell by cell: the arc of each
// ring boundary `radius[0]` to `radius[n]`, as draw_tiles makes them.
void cut_as_cells(const float* radius, std::size_t n, const float* c, const float* s,
                  std::vector<Vec2>& out) {
  out.clear();
  for (std::size_t k = 0; k <= n; ++k) {
    for (int i = 0; i < ARC_SAMPLES; ++i) out.push_back({radius[k] * c[i], radius[k] * s[i]});
  }
}

// The same column cut whole: its outline from the very same points, and the
// fan centres FAN_DEPTH of the end rings inside the arcs, halfway across.
void cut_whole(const std::vector<Vec2>& as_cells, std::size_t n, const float* radius,
               const float* c, const float* s, std::vector<Vec2>& out) {
  out.clear();
  out.insert(out.end(), as_cells.begin(), as_cells.begin() + ARC_SAMPLES);
  out.insert(out.end(), as_cells.end() - ARC_SAMPLES, as_cells.end());
  for (int side : {0, ARC_SAMPLES - 1}) {
    for (std::size_t k = 1; k < n; ++k) out.push_back(as_cells[k * ARC_SAMPLES + side]);
  }
  const float mid_c = (c[MIDDLE] + c[MIDDLE + 1]) * 0.5f;
  const float mid_s = (s[MIDDLE] + s[MIDDLE + 1]) * 0.5f;
  const float low = radius[0] + (radius[1] - radius[0]) * FAN_DEPTH;
  const float high = radius[n] + (radius[n - 1] - radius[n]) * FAN_DEPTH;
  out.push_back({low * mid_c, low * mid_s});
  out.push_back({high * mid_c, high * mid_s});
}

// Whether both cuttings are safe from turning over, so that they colour the same pixels.
bool cuts_alike(const std::vector<Vec2>& as_cells, const std::vector<Vec2>& as_whole,
                std::size_t n, const Stretch& stretch) {
  // The winding of the cells' triangles, as the world's axes give it.
  const Vec2 b0 = as_cells[0], b1 = as_cells[1], t1 = as_cells[ARC_SAMPLES + 1];
  const double cross =
      (double{b1.x} - b0.x) * (double{t1.y} - b0.y) - (double{b1.y} - b0.y) * (double{t1.x} - b0.x);
  const double sign = cross < 0.0 ? -1.0 : 1.0;
  bool alike = true;
  for_each_cells_triangle(n, [&](std::size_t i, std::size_t j, std::size_t k) {
    alike = alike && robust(as_cells[i], as_cells[j], as_cells[k], sign, stretch);
  });
  for_each_whole_triangle(n, [&](std::size_t i, std::size_t j, std::size_t k) {
    alike = alike && robust(as_whole[i], as_whole[j], as_whole[k], sign, stretch);
  });
  return alike;
}

}  // namespace

bool LayerMesh::refresh(const TileSet& layer, const Stretch& camera) {
  const std::size_t rings = layer.num_r();
  const std::size_t width = layer.num_p();
  const bool same_cells = built && settings.num_r == rings && settings.num_p == width &&
                          cells == layer.tiles;
  const bool cut_for_camera =
      built && camera.area >= cut_for.area && camera.length <= cut_for.length;
  if (same_cells && radii == layer.radii && cut_for_camera) return false;

  if (!cut_for_camera) {
    // A little room, so that the rounding of a turning camera does not recut every frame.
    cut_for = {camera.area * (1.0 - STRETCH_ROOM), camera.length * (1.0 + STRETCH_ROOM)};
  }
  if (!same_cells) {
    settings = layer.settings;
    cells = layer.tiles;
    // The angle table of draw_tiles, then the sample angles of append_triangles.
    cosines.resize(width * ARC_SAMPLES);
    sines.resize(width * ARC_SAMPLES);
    const float cells_f = static_cast<float>(width);
    for (std::size_t p = 0; p < width; ++p) {
      const float start_angle = static_cast<float>(p) / cells_f * PI_F * 2.0f;
      const float end_angle = static_cast<float>(p + 1) / cells_f * PI_F * 2.0f;
      const float span = end_angle - start_angle;
      for (int i = 0; i < ARC_SAMPLES; ++i) {
        const float a = static_cast<float>(i) * span * ONE_NINTH + start_angle;
        cosines[p * ARC_SAMPLES + i] = std::cos(a);
        sines[p * ARC_SAMPLES + i] = std::sin(a);
      }
    }
  }
  radii = layer.radii;
  for (std::vector<Vec2>& list : points) list.clear();
  for (std::vector<TileColumn>& list : columns) list.clear();
  triangles = {};

  // The radius of every ring boundary, as draw_tiles takes it for each cell.
  std::vector<float> boundary(rings + 1);
  for (std::size_t r = 0; r <= rings; ++r) boundary[r] = layer.radius_at(static_cast<float>(r));
  min_radius = std::min(radii.inner, radii.outer);
  for (float radius : boundary) min_radius = std::min(min_radius, radius);

  // Whether a run from one ring to another may be cut whole. Every column is
  // the first one turned (to within a rounding far finer than the rasteriser's
  // grid), so the first column where such a run stands answers for all.
  std::unordered_map<std::uint64_t, bool> may_cut_whole;
  std::vector<Vec2> as_cells, as_whole;
  for (std::size_t p = 0; p < width; ++p) {
    const float* c = cosines.data() + p * ARC_SAMPLES;
    const float* s = sines.data() + p * ARC_SAMPLES;
    for (std::size_t bottom = 0; bottom < rings;) {
      const TileType type = cells[bottom * width + p];
      std::size_t top = bottom + 1;
      while (top < rings && cells[top * width + p] == type) ++top;
      const std::size_t t = type_index(type);
      if (type != TileType::Empty && t < TILE_TYPE_COUNT) {
        const std::size_t n = top - bottom;
        cut_as_cells(boundary.data() + bottom, n, c, s, as_cells);
        cut_whole(as_cells, n, boundary.data() + bottom, c, s, as_whole);
        const auto [known, first_seen] =
            may_cut_whole.try_emplace(std::uint64_t{bottom} << 32 | top, false);
        if (first_seen) known->second = cuts_alike(as_cells, as_whole, n, cut_for);
        const bool whole = known->second;
        const std::vector<Vec2>& cut = whole ? as_whole : as_cells;
        columns[t].push_back({points[t].size(), n, whole});
        points[t].insert(points[t].end(), cut.begin(), cut.end());
        triangles[t] += whole ? whole_triangles(n) : cells_triangles(n);
      }
      bottom = top;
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
  const Stretch stretch = stretch_of(t);
  const double least_stretch = stretch.length > 0.0 ? stretch.area / stretch.length : 0.0;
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
  const Stretch stretch = stretch_of(camera);
  for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
    const TileSet& layer = collection.slot_at(depth);
    LayerMesh& mesh = layers_[depth];
    mesh.refresh(layer, stretch);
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
    const std::size_t t = type_index(type);
    PassVertices& pass = passes_[t];
    std::size_t triangles = 0;
    for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
      if (shown_[depth]) triangles += layers_[depth].triangles[t];
    }
    pass.vertices.resize(triangles * 3);
    Vec2* out = pass.vertices.data();
    const auto corner = [&out, this](std::size_t i) { *out++ = mapped_[i]; };
    const auto triangle = [&](std::size_t a, std::size_t b, std::size_t c) {
      corner(a);
      corner(b);
      corner(c);
    };
    // Columns cut cell by cell first, so that every cell fills one of the
    // canvas's runs of VERTICES_PER_TILE vertices, which it can pass over in a
    // single test when no pixel centre lies near the cell (most cells of the
    // innermost levels).
    for (bool whole : {false, true}) {
      for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
        if (!shown_[depth]) continue;
        const LayerMesh& mesh = layers_[depth];
        const std::vector<Vec2>& world = mesh.points[t];
        for (const TileColumn& column : mesh.columns[t]) {
          if (column.whole != whole) continue;
          const std::size_t count = whole ? whole_points(column.cells) : cells_points(column.cells);
          mapped_.resize(count);
          for (std::size_t i = 0; i < count; ++i) {
            const Vec2 a = world[column.first + i];
            mapped_[i] = {m00 * a.x + m01 * a.y + m02, m10 * a.x + m11 * a.y + m12};
          }
          if (whole) {
            for_each_whole_triangle(column.cells, triangle);
          } else {
            for_each_cells_triangle(column.cells, triangle);
          }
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
