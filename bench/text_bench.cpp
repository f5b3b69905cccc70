// Text as a level draws it every frame, after the glyphs are in the cache:
// measuring (for the centred line) and laying out quads, without any GL.
#include <benchmark/benchmark.h>

#include "drawing/canvas.h"
#include "drawing/glyph_cache.h"
#include "drawing/text.h"
#include "game/levels_phase.h"

namespace {

// A two-line caption of the lengths a level uses (45 and 18 characters).
constexpr const char* CAPTION = "The rings kept turning long after I had left,\nand so did I, now.";
constexpr const char* TUTORIAL =
    "TUTORIAL: jump using space bar; the longer you press it the higher you'll reach";

// Keeps nothing: only the cost of the text helpers and the glyph cache shows.
class CountingCanvas : public Canvas {
 public:
  long glyphs = 0;
  double view_width() const override { return WINDOW_SIZE; }
  double view_height() const override { return WINDOW_SIZE; }
  void clear(Colour) override {}
  void fill_rect(const Transform&, double, double, double, double, Colour) override {}
  void triangle_list(const Transform&, Colour,
                     const std::function<void(const TriangleSink&)>&) override {}
  std::unique_ptr<LayerMesh> make_layer_mesh(const LayerMeshData&) override { return nullptr; }
  void layer_mesh(const Transform&, const LayerMesh&, std::size_t, const LayerPlacement&,
                  Colour) override {}
  void image(const Transform&, const Texture&, double, double) override {}
  void glyph(const Transform&, const GlyphAtlasPage&, int, int, int, int, double x, double,
             Colour) override {
    benchmark::DoNotOptimize(x);
    ++glyphs;
  }
  std::unique_ptr<Texture> make_texture(const Image&) override { return nullptr; }
};

std::unique_ptr<GlyphCache> open_font(benchmark::State& state) {
  auto glyphs = GlyphCache::open("assets/fonts/FiraSans-Regular.ttf");
  if (!glyphs) state.SkipWithError("run from the source directory: the font was not found");
  return glyphs;
}

void BM_CaptionLeft(benchmark::State& state) {
  auto glyphs = open_font(state);
  if (!glyphs) return;
  CountingCanvas canvas;
  const auto draw = [&] {
    draw_text_lines(canvas, *glyphs, CAPTION, CAPTION_POINTS, TextAnchor::Left, CAPTION_X,
                    CAPTION_BASELINE, LEVEL_LINE_ADVANCE, Transform{});
  };
  draw();  // warm-up: rasterises every glyph once
  for (auto _ : state) draw();
  state.counters["glyphs/draw"] =
      benchmark::Counter(static_cast<double>(canvas.glyphs) / static_cast<double>(state.iterations() + 1));
}
BENCHMARK(BM_CaptionLeft);

void BM_TutorialCentred(benchmark::State& state) {
  auto glyphs = open_font(state);
  if (!glyphs) return;
  CountingCanvas canvas;
  const auto draw = [&] {
    draw_text_lines(canvas, *glyphs, TUTORIAL, CAPTION_POINTS, TextAnchor::Centre, TUTORIAL_X,
                    TUTORIAL_BASELINE, LEVEL_LINE_ADVANCE, Transform{});
  };
  draw();
  for (auto _ : state) draw();
}
BENCHMARK(BM_TutorialCentred);

}  // namespace
