// One frame's tile work in the levels phase: draw_tiles for the four drawn
// types over five level-sized layers, into a sink that only counts vertices.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "tile_set.h"
#include "tile_set_collection.h"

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

}  // namespace
