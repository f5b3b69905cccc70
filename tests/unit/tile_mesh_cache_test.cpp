// The cached tile meshes cover exactly what draw_tiles' cells cover, on the
// real levels: at rest under several cameras, through a zoom and after the
// advance that loads the next level, every point of the window lies under as
// many of their triangles as of draw_tiles'. Layers left out as invisible
// really lie outside the window.
#include "world/tile_mesh_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/levels_phase.h"

namespace {

constexpr float DT = 1.0f / 120.0f;
constexpr double VIEW = 800.0;
constexpr TileType DRAWN[] = {TileType::Ground, TileType::Deadly, TileType::Goal,
                              TileType::Checkpoint};

// The level files from level `first` (0 for level 1) on.
std::vector<std::string> level_files(std::size_t first = 0) {
  std::vector<std::string> files;
  for (std::size_t i = first; i < std::size(LEVELS); ++i) files.emplace_back(LEVELS[i].file);
  return files;
}

// The levels phase's camera for a player at angular coordinate p.
Transform camera_at(const TileSetCollection& collection, float p) {
  const float num_p = static_cast<float>(collection.current().num_p());
  const float theta = -(p * 6.2831855f / num_p + 1.5707964f);
  return Transform::identity().translated(VIEW / 2, VIEW / 2).scaled(VIEW, VIEW).rotated(theta);
}

// The straightforward pass: draw_tiles of the shown depths, one batch after another.
std::vector<Vec2> reference_pass(const TileSetCollection& collection, TileType type,
                                 const Transform& camera, const bool shown[DEPTH_COUNT]) {
  std::vector<Vec2> out;
  for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
    if (!shown[depth]) continue;
    collection.slot_at(depth).draw_tiles(type, camera, [&](std::span<const Vec2> batch) {
      out.insert(out.end(), batch.begin(), batch.end());
    });
  }
  return out;
}

// How many triangles lie over each sample point of the window. The samples sit
// just off the pixel centres, at odd fractions, so that none falls exactly on
// an edge and the count does not depend on how a shape is cut into triangles.
std::vector<std::uint8_t> cover(std::span<const Vec2> vertices) {
  constexpr int SIZE = static_cast<int>(VIEW);
  constexpr double DX = 0.5 + 0.0123, DY = 0.5 + 0.0371;
  std::vector<std::uint8_t> count(SIZE * SIZE);
  const auto edge = [](Vec2 a, Vec2 b, double x, double y) {
    return (double{b.x} - a.x) * (y - a.y) - (double{b.y} - a.y) * (x - a.x);
  };
  for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
    const Vec2 a = vertices[i], b = vertices[i + 1], c = vertices[i + 2];
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}) - DX)));
    const int x1 = std::min(SIZE - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}) - DX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}) - DY)));
    const int y1 = std::min(SIZE - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}) - DY)));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double e0 = edge(a, b, x + DX, y + DY), e1 = edge(b, c, x + DX, y + DY),
                     e2 = edge(c, a, x + DX, y + DY);
        if ((e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0)) ++count[y * SIZE + x];
      }
    }
  }
  return count;
}

// The cache's triangles cover every sample point as often as draw_tiles' do.
void expect_same_cover(std::span<const Vec2> cached, const std::vector<Vec2>& reference) {
  const std::vector<std::uint8_t> expected = cover(reference), actual = cover(cached);
  long differing = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) differing += expected[i] != actual[i];
  EXPECT_EQ(differing, 0) << "sample points covered differently";
}

// Compares every pass of the cache with draw_tiles, unculled and culled.
void expect_exact(TileMeshCache& cache, const TileSetCollection& collection,
                  const Transform& camera) {
  const bool all[DEPTH_COUNT] = {true, true, true, true, true};
  cache.prepare(collection, camera, VIEW, VIEW, false);
  for (TileType type : DRAWN) {
    SCOPED_TRACE(static_cast<int>(type));
    expect_same_cover(cache.pass(type).vertices, reference_pass(collection, type, camera, all));
  }
  bool shown[DEPTH_COUNT];
  for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
    shown[depth] = layer_may_show(cache.layer(depth).min_radius, collection.slot_at(depth).num_p(),
                                  camera, VIEW, VIEW);
  }
  cache.prepare(collection, camera, VIEW, VIEW, true);
  for (TileType type : DRAWN) {
    SCOPED_TRACE(static_cast<int>(type));
    expect_same_cover(cache.pass(type).vertices, reference_pass(collection, type, camera, shown));
  }
}

// Every triangle edge of the layer's cells stays farther from the rings'
// centre than the farthest window corner: the layer cannot touch the window.
void expect_outside_window(const TileSet& layer, const Transform& camera) {
  const double cx = camera.m02, cy = camera.m12;
  const double farthest = std::hypot(VIEW / 2, VIEW / 2);
  double nearest = INFINITY;
  for (TileType type : DRAWN) {
    layer.draw_tiles(type, camera, [&](std::span<const Vec2> batch) {
      for (std::size_t i = 0; i + 2 < batch.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
          const Vec2 a = batch[i + e], b = batch[i + (e + 1) % 3];
          const double dx = b.x - a.x, dy = b.y - a.y;
          const double len2 = dx * dx + dy * dy;
          double u = len2 > 0 ? ((cx - a.x) * dx + (cy - a.y) * dy) / len2 : 0.0;
          u = std::clamp(u, 0.0, 1.0);
          nearest = std::min(nearest, std::hypot(a.x + u * dx - cx, a.y + u * dy - cy));
        }
      }
    });
  }
  EXPECT_GT(nearest, farthest);
}

TEST(TileMeshCache, CoversWhatDrawTilesCoversThroughZoomAndAdvance) {
  TileSetCollection collection(CollectionConfig{level_files(), LEVEL_DEPTH_RADII});
  TileMeshCache cache;
  // At rest, the player at several angles (and the same camera twice).
  for (float p : {0.0f, 0.0f, 17.25f, 100.5f, -3.125f}) {
    SCOPED_TRACE(p);
    expect_exact(cache, collection, camera_at(collection, p));
  }
  // Through a zoom, at its first steps, in its middle and at its last.
  collection.start_zoom();
  for (int update = 1; collection.zooming; ++update) {
    collection.update(DT);
    if (update <= 2 || update == 30 || update >= 60) {
      SCOPED_TRACE(update);
      expect_exact(cache, collection, camera_at(collection, 0.5f * static_cast<float>(update)));
    }
  }
  // After the advance: level 2 is current, level 5 loaded, level 1 beyond the window.
  ASSERT_EQ(collection.advanced, 1u);
  expect_exact(cache, collection, camera_at(collection, 42.0f));
}

TEST(TileMeshCache, CoversWhatDrawTilesCoversOnTheLastLevels) {
  TileSetCollection collection(CollectionConfig{level_files(6), LEVEL_DEPTH_RADII});
  TileMeshCache cache;
  for (float p : {1.0f, 77.7f, 190.0f}) {
    SCOPED_TRACE(p);
    expect_exact(cache, collection, camera_at(collection, p));
  }
}

TEST(TileMeshCache, LeavesOutOnlyLayersBeyondTheWindow) {
  TileSetCollection collection(CollectionConfig{level_files(), LEVEL_DEPTH_RADII});
  TileMeshCache cache;
  const auto check = [&](const Transform& camera) {
    cache.prepare(collection, camera, VIEW, VIEW);
    unsigned left_out = 0;  // one bit per depth
    for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
      const TileSet& layer = collection.slot_at(depth);
      if (layer_may_show(cache.layer(depth).min_radius, layer.num_p(), camera, VIEW, VIEW)) continue;
      expect_outside_window(layer, camera);
      left_out |= 1u << depth;
    }
    return left_out;
  };
  // At the start depth 0 is empty and everything else shows.
  EXPECT_EQ(check(camera_at(collection, 3.0f)), 0u);
  // The finished level grows out of the window during the zoom, not before its end.
  collection.start_zoom();
  std::size_t frames_with_depth_1_left_out = 0;
  int updates = 0;
  while (collection.zooming) {
    collection.update(DT);
    ++updates;
    if (collection.zooming && check(camera_at(collection, 3.0f)) == 0b10) ++frames_with_depth_1_left_out;
  }
  EXPECT_GT(frames_with_depth_1_left_out, 0u);
  EXPECT_LT(frames_with_depth_1_left_out, static_cast<std::size_t>(updates / 4));
  // After the advance, level 1 has gone to depth 0 and is left out.
  ASSERT_GT(collection.slot_at(0).num_p(), 0u);
  EXPECT_EQ(check(camera_at(collection, 3.0f)), 0b1u);
}

TEST(TileMeshCache, KeepsItsVersionWhileNothingChanges) {
  TileSetCollection collection(CollectionConfig{level_files(), LEVEL_DEPTH_RADII});
  TileMeshCache cache;
  const Transform camera = camera_at(collection, 5.0f);
  cache.prepare(collection, camera, VIEW, VIEW);
  const std::uint64_t first = cache.pass(TileType::Ground).version;
  cache.prepare(collection, camera, VIEW, VIEW);
  EXPECT_EQ(cache.pass(TileType::Ground).version, first);
  cache.prepare(collection, camera_at(collection, 5.5f), VIEW, VIEW);
  EXPECT_NE(cache.pass(TileType::Ground).version, first);
  const std::uint64_t second = cache.pass(TileType::Ground).version;
  collection.slot_at(3).set_tile_type(0, 0, TileType::Deadly);  // a cell changes
  cache.prepare(collection, camera_at(collection, 5.5f), VIEW, VIEW);
  EXPECT_NE(cache.pass(TileType::Ground).version, second);
}

}  // namespace
