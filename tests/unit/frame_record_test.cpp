// A recorded frame replays exactly what was drawn, and two frames compare
// equal only when every call, argument and vertex is the same.
#include "drawing/frame_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

#include "recording_canvas.h"

namespace {

// A frame with one of each call; `change` alters one detail of it.
struct FrameParts {
  Colour clear{0.314f, 0.314f, 0.314f, 1.0f};
  double rect_x = 10.0;
  Vec2 last_vertex{30.0f, 40.0f};
  // Must stay between 0 and 6, the number of vertices draw() has: the second batch gets the rest,
  // so a larger value would wrap the subtraction there.
  std::size_t first_batch = 3;  // vertices in the first batch
  // Null draws with the fixture's texture_a.
  const Texture* texture = nullptr;
  std::uint64_t page_version = 1;
  Transform t = Transform::identity().translated(400, 400);
  bool other_mesh = false;
  std::size_t part = 1;
  float inner = 0.15f;
};

// Owns what the frames refer to, so it has to outlive the replay. The two textures and the two
// meshes are twins with equal contents, so a frame using the other one differs only in which
// object it names. Member order matters: target, image and mesh_data are used to initialise the
// members after them.
struct Fixture {
  RecordingCanvas target;
  const Image image{2, 2, std::vector<std::uint8_t>(16)};
  std::unique_ptr<Texture> texture_a = target.make_texture(image);
  std::unique_ptr<Texture> texture_b = target.make_texture(image);
  GlyphAtlasPage page;
  LayerMeshData mesh_data{{{0, 1, 0, 1}, {1, 2, 0, 1}, {0, 2, 1, 2}, {1, 3, 2, 3}}, {{3, 4}}};
  std::unique_ptr<LayerMesh> mesh_a = target.make_layer_mesh(mesh_data);
  std::unique_ptr<LayerMesh> mesh_b = target.make_layer_mesh(mesh_data);

  void draw(Canvas& canvas, const FrameParts& parts) {
    // The page is shared by all frames of a fixture, so a later draw also changes the page an
    // earlier frame was drawn with. Two frames can differ in version only if each kept the number
    // it saw when recorded.
    page.version = parts.page_version;
    canvas.clear(parts.clear);
    canvas.fill_rect(parts.t, parts.rect_x, 20, 30, 40, {1, 0, 0, 0.5f});
    canvas.triangle_list(parts.t, {0, 1, 0, 1}, [&](const TriangleSink& sink) {
      // The vertices live only until this callback returns, so a canvas that keeps them has to
      // copy them.
      const std::vector<Vec2> all = {{0, 0}, {10, 0}, {0, 10}, {5, 5}, {6, 5}, parts.last_vertex};
      sink(std::span<const Vec2>(all.data(), parts.first_batch));
      sink(std::span<const Vec2>(all.data() + parts.first_batch, all.size() - parts.first_batch));
    });
    canvas.layer_mesh(parts.t, parts.other_mesh ? *mesh_b : *mesh_a, parts.part,
                      {parts.inner, 0.5f, 30.0f}, {1, 0, 1, 1});
    canvas.image(parts.t, parts.texture ? *parts.texture : *texture_a, 200, 475);
    canvas.glyph(parts.t, page, 1, 2, 3, 4, 5.5, 6.5, {1, 1, 1, 1});
  }
};

TEST(FrameRecord, ReplaysTheCallsAsDrawn) {
  Fixture f;
  // Drawn to without a record in between, as the reference for the replayed calls.
  RecordingCanvas direct;
  f.draw(direct, {});
  FrameRecord frame(800, 800);
  f.draw(frame, {});
  frame.replay(f.target);
  ASSERT_EQ(f.target.calls.size(), direct.calls.size());
  const auto batches = [](const RecordingCanvas& c, std::size_t i) {
    return c.calls_of<TriangleListCall>()[i]->batches;
  };
  EXPECT_EQ(batches(f.target, 0), batches(direct, 0));
  const auto meshes = [](const RecordingCanvas& c) { return c.calls_of<LayerMeshCall>().at(0); };
  EXPECT_EQ(meshes(f.target)->sectors, meshes(direct)->sectors);  // the mesh, by reference
  EXPECT_EQ(meshes(f.target)->mesh, f.mesh_a.get());
  EXPECT_EQ(f.target.calls_of<RectCall>()[0]->corners[0], direct.calls_of<RectCall>()[0]->corners[0]);
  // The transform moves by (400, 400): x is 400 + 200 here, and the glyph's y below is 400 + 6.5.
  EXPECT_EQ(f.target.calls_of<ImageCall>()[0]->x, 600.0);
  EXPECT_EQ(f.target.calls_of<GlyphCall>()[0]->y, 406.5);
  EXPECT_EQ(f.target.calls_of<ClearCall>()[0]->colour, FrameParts{}.clear);
}

TEST(FrameRecord, FramesDifferWhenAnyDetailDiffers) {
  Fixture f;
  struct Case {
    const char* what;
    std::function<void(FrameParts&)> change;
    bool same;
  };
  // The unchanged case shows that equal frames do compare equal, without which the others would
  // prove nothing. The batch split keeps the same six vertices but sends them as 6 + 0 instead of
  // 3 + 3, and the tiny changes to radius and scale leave no room for a tolerance.
  const std::vector<Case> cases = {
      {"nothing", [](FrameParts&) {}, true},
      {"clear colour", [](FrameParts& p) { p.clear.a = 0.5f; }, false},
      {"rectangle", [](FrameParts& p) { p.rect_x = 10.001; }, false},
      {"one vertex", [](FrameParts& p) { p.last_vertex.y = 40.5f; }, false},
      {"batch split", [](FrameParts& p) { p.first_batch = 6; }, false},
      {"texture", [&](FrameParts& p) { p.texture = f.texture_b.get(); }, false},
      {"glyph page grew", [](FrameParts& p) { p.page_version = 2; }, false},
      {"another layer mesh", [](FrameParts& p) { p.other_mesh = true; }, false},
      {"another part of the mesh", [](FrameParts& p) { p.part = 0; }, false},
      {"a layer's radius", [](FrameParts& p) { p.inner = 0.1501f; }, false},
      {"transform", [](FrameParts& p) { p.t = p.t.scaled(1.0, 1.0000001); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameRecord shown(800, 800);
    f.draw(shown, {});
    FrameParts parts;
    c.change(parts);
    FrameRecord next(800, 800);
    f.draw(next, parts);
    EXPECT_EQ(next.same_as(shown), c.same);
  }
}

// A texture dropped and another made where it was (a phase switch) draws anew,
// though every detail of the call, its address included, is the same.
TEST(FrameRecord, ANewTextureAtADroppedOnesAddressDiffers) {
  const Image image{2, 2, std::vector<std::uint8_t>(16)};
  // Raw storage lets the second texture be built exactly where the first was, which separate
  // allocations would not guarantee. It also means both destructors have to be called by hand.
  alignas(RecordedTexture) unsigned char storage[sizeof(RecordedTexture)];
  FrameRecord shown(800, 800);
  FrameRecord next(800, 800);
  auto* first = new (storage) RecordedTexture(image);
  shown.image(Transform::identity(), *first, 0, 0);
  first->~RecordedTexture();
  auto* second = new (storage) RecordedTexture(image);
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  next.image(Transform::identity(), *second, 0, 0);
  // The first texture is gone by now, and its address leads to the second. The frames can differ
  // only by something recorded while the first was alive.
  EXPECT_FALSE(next.same_as(shown));
  second->~RecordedTexture();
}

TEST(FrameRecord, StartingAFrameForgetsTheLastOne) {
  Fixture f;
  FrameRecord a(800, 800);
  FrameRecord b(800, 800);
  f.draw(a, {});
  // Drawn twice, so that leftovers would show: without the reset, a would hold 18 calls against
  // the 6 in b.
  f.draw(a, {});
  a.start_frame(800, 800);
  f.draw(a, {});
  f.draw(b, {});
  EXPECT_TRUE(a.same_as(b));
  // Both frames are now empty, which leaves the height, 600 against 800, as the only difference.
  b.start_frame(800, 600);
  a.start_frame(800, 800);
  EXPECT_FALSE(a.same_as(b));  // a different view size
}

}  // namespace
