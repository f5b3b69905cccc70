// The recording canvas maps what it records to window pixels, as the GL canvas would.
#include <gtest/gtest.h>

#include "recording_canvas.h"

namespace {

TEST(RecordingCanvas, KeepsCallsInOrderWithVerticesInWindowPixels) {
  RecordingCanvas canvas;
  // Points are scaled first and then moved: (1, 0) becomes (400 + 100, 300) = (500, 300), and (0,
  // -1) becomes (400, 200).
  const Transform camera = Transform{}.translated(400.0, 300.0).scaled(100.0, 100.0);
  const Colour red{1, 0, 0, 1};
  canvas.clear(Colour{0.314f, 0.314f, 0.314f, 1});
  // Each call of the sink is recorded as a batch of its own within one TriangleListCall, hence two
  // batches with six vertices in total.
  canvas.triangle_list(camera, red, [](const TriangleSink& sink) {
    const Vec2 first[3] = {{0, 0}, {1, 0}, {0, 1}};
    const Vec2 second[3] = {{0, -1}, {1, 1}, {-1, 0}};
    sink(first);
    sink(second);
  });
  canvas.fill_rect(Transform{}, 0, 0, 800, 800, red);

  // This must be an ASSERT, because the lines below index into the list.
  ASSERT_EQ(canvas.calls.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<ClearCall>(canvas.calls[0]));
  const auto& list = std::get<TriangleListCall>(canvas.calls[1]);
  ASSERT_EQ(list.batches.size(), 2u);
  EXPECT_EQ(list.vertex_count(), 6u);
  EXPECT_EQ(list.batches[0][1], (Vec2{500, 300}));
  EXPECT_EQ(list.batches[1][0], (Vec2{400, 200}));
  EXPECT_EQ(std::get<RectCall>(canvas.calls[2]).corners[2], (Vec2{800, 800}));
}

TEST(RecordingCanvas, PlacesALayerMeshsSectorsByItsRadii) {
  RecordingCanvas canvas;
  LayerMeshData data;
  data.sectors = {{0, 1, 0.0f, 0.5f}, {0, 2, 0.5f, 1.0f}, {1, 2, 1.0f, 3.0f}};
  // Each number is the end of a part in `sectors`: part 0 is sector 0, part 1 is sectors 1 and 2.
  data.parts.ends = {1, 3};
  const auto mesh = canvas.make_layer_mesh(data);
  EXPECT_EQ(canvas.layer_meshes_made, 1);
  const Transform camera = Transform{}.translated(400.0, 400.0).scaled(100.0, -100.0);
  // The first two numbers of a sector are replaced by radii, so {0, 2} becomes 1 and 3, and {1, 2}
  // becomes 2 and 3; the last two stay as they are. The camera is recorded beside the sectors, not
  // applied to them.
  canvas.layer_mesh(camera, *mesh, 1, {1.0f, 3.0f, 2.0f}, {1, 0, 0, 1});  // radius 1 + r
  const auto calls = canvas.calls_of<LayerMeshCall>();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]->mesh, mesh.get());
  EXPECT_EQ(calls[0]->part, 1u);
  EXPECT_EQ(calls[0]->t, camera);
  EXPECT_EQ(calls[0]->sectors,
            (std::vector<PlacedSector>{{1.0f, 3.0f, 0.5f, 1.0f}, {2.0f, 3.0f, 1.0f, 3.0f}}));
}

TEST(RecordingCanvas, TexturesAreCountedWhileAlive) {
  RecordingCanvas canvas;
  // Counts are compared with this starting value, so textures alive elsewhere do not matter.
  const long before = live_count<Texture>();
  Image image{2, 1, std::vector<std::uint8_t>(8, 255)};
  {
    // The texture dies with this block, which is what the final count checks; its address is
    // compared while it still exists.
    auto texture = canvas.make_texture(image);
    EXPECT_EQ(live_count<Texture>(), before + 1);
    canvas.image(Transform{}.translated(10, 20), *texture, 1, 2);
    const auto images = canvas.calls_of<ImageCall>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->texture, texture.get());
    EXPECT_EQ(images[0]->x, 11.0);
    EXPECT_EQ(images[0]->y, 22.0);
  }
  EXPECT_EQ(live_count<Texture>(), before);
}

}  // namespace
