// The levels' tile work. The reference: draw_tiles for the four drawn types
// over five level-sized layers, into a sink that only counts vertices, and the
// same over the real first levels (run from the source directory). The game:
// meshing one real level once (when it is loaded, or moves to a depth that
// needs another tessellation), and a frame's check that every layer's mesh is
// up to date, while a zoom runs.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "core/fatal.h"
#include "game/levels_phase.h"
#include "recording_canvas.h"
#include "world/layer_mesh_cache.h"
#include "world/tile_layer_mesh.h"
#include "world/tile_set.h"
#include "world/tile_set_collection.h"

namespace {

constexpr std::size_t BENCH_RINGS = 32;
constexpr std::size_t BENCH_CELLS = 210;

// A third of the cells filled, mostly Ground, with some of every other type.
TileSet bench_layer(std::uint32_t seed) {
  TileSet set = TileSet::with_size(BENCH_RINGS, BENCH_CELLS);
  std::uint32_t state = seed;
  for (std::size_t r = 0; r < BENCH_RINGS; ++r) {
    for (std::size_t p = 0; p < BENCH_CELLS; ++p) {
      state = state * 1664525u + 1013904223u;
      const std::uint32_t roll = (state >> 8) % 30;
      if (roll >= 10) continue;
      const TileType type = roll < 7    ? TileType::Ground
                            : roll == 7 ? TileType::Deadly
                            : roll == 8 ? TileType::Checkpoint
                                        : TileType::Goal;
      set.set_tile_type(r, p, type);
    }
  }
  return set;
}

void BM_FrameTileDrawing(benchmark::State& state) {
  std::array<TileSet, DEPTH_COUNT> layers;
  for (std::size_t k = 0; k < DEPTH_COUNT; ++k) {
    layers[k] = bench_layer(static_cast<std::uint32_t>(k + 1));
    layers[k].radii = LEVEL_DEPTH_RADII[k];
  }
  const Transform camera =
      Transform::identity().translated(400.0, 40.0).scaled(800.0, -800.0).rotated(0.3);
  const TileType drawn[] = {TileType::Ground, TileType::Deadly, TileType::Goal,
                            TileType::Checkpoint};
  std::size_t vertices = 0;
  const TriangleSink sink = [&](std::span<const Vec2> batch) { vertices += batch.size(); };
  for (auto _ : state) {
    for (TileType type : drawn) {
      for (const TileSet& layer : layers) layer.draw_tiles(type, camera, sink);
    }
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices/frame"] =
      benchmark::Counter(static_cast<double>(vertices) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameTileDrawing)->Unit(benchmark::kMicrosecond);

constexpr TileType DRAWN[] = {TileType::Ground, TileType::Deadly, TileType::Goal,
                              TileType::Checkpoint};
constexpr float DT = 1.0f / 120.0f;

// Level 1 with levels 2 to 4 inside it, as the levels phase starts.
std::unique_ptr<TileSetCollection> first_levels(benchmark::State& state) {
  std::vector<std::string> files;
  for (const LevelTexts& level : LEVELS) files.emplace_back(level.file);
  try {
    return std::make_unique<TileSetCollection>(CollectionConfig{files, LEVEL_DEPTH_RADII});
  } catch (const FatalError&) {
    state.SkipWithError("run from the source directory: the level images were not found");
    return nullptr;
  }
}

// The camera of a player at angular coordinate p on the current layer.
Transform camera_at(const TileSetCollection& collection, float p) {
  const float num_p = static_cast<float>(collection.current().num_p());
  const float theta = -(p * FULL_TURN / num_p + QUARTER_TURN);
  return Transform::identity()
      .translated(WINDOW_CENTRE, WINDOW_CENTRE)
      .scaled(WINDOW_SIZE, WINDOW_SIZE)
      .rotated(theta);
}

void BM_FrameTilesRealLevelsDrawTiles(benchmark::State& state) {
  auto collection = first_levels(state);
  if (!collection) return;
  std::size_t vertices = 0;
  const TriangleSink sink = [&](std::span<const Vec2> batch) { vertices += batch.size(); };
  float p = 0.0f;
  for (auto _ : state) {
    const Transform camera = camera_at(*collection, p += 0.05f);
    for (TileType type : DRAWN) {
      for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
        collection->slot_at(depth).draw_tiles(type, camera, sink);
      }
    }
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices/frame"] =
      benchmark::Counter(static_cast<double>(vertices) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameTilesRealLevelsDrawTiles)->Unit(benchmark::kMicrosecond);

// What the update that ends a zoom adds: finding assets/ and decoding the
// next level image (level 5 comes in at the end of the first zoom).
void BM_LoadLevelFive(benchmark::State& state) {
  if (!first_levels(state)) return;
  std::size_t cells = 0;
  for (auto _ : state) {
    cells = TileSet::load(LEVELS[4].file).tiles.size();
    benchmark::DoNotOptimize(cells);
  }
}
BENCHMARK(BM_LoadLevelFive)->Unit(benchmark::kMicrosecond);

void BM_MeshLevelOne(benchmark::State& state) {
  auto collection = first_levels(state);
  if (!collection) return;
  std::size_t sectors = 0;
  for (auto _ : state) {
    const LayerMeshData data = mesh_tile_layer(collection->current());
    sectors = data.sectors.size();
    benchmark::DoNotOptimize(sectors);
  }
  state.counters["sectors"] = benchmark::Counter(static_cast<double>(sectors));
}
BENCHMARK(BM_MeshLevelOne)->Unit(benchmark::kMicrosecond);

// A frame's look at the five layers during a zoom (two updates a frame,
// restarted when it ends): every mesh found up to date.
void BM_LayerMeshesUpToDate(benchmark::State& state) {
  auto collection = first_levels(state);
  if (!collection) return;
  RecordingCanvas canvas;
  LayerMeshCache cache;
  const TileSetCollection start = *collection;
  collection->start_zoom();
  cache.prepare(canvas, *collection);
  for (auto _ : state) {
    if (!collection->zooming) {
      state.PauseTiming();
      *collection = start;
      collection->start_zoom();
      state.ResumeTiming();
    }
    collection->update(DT);
    collection->update(DT);
    cache.prepare(canvas, *collection);
    benchmark::DoNotOptimize(cache.at(*collection, 1));
  }
  state.counters["meshes made"] = benchmark::Counter(static_cast<double>(cache.meshes_made()));
}
BENCHMARK(BM_LayerMeshesUpToDate)->Unit(benchmark::kMicrosecond);

}  // namespace
