// The five nested layers: what construction loads, the zoom's lagging radii,
// and which level file each advance brings in.
#include "world/tile_set_collection.h"

#include <gtest/gtest.h>

#include "png_writer.h"
#include "scoped_dirs.h"

namespace {

// Level file k (from 0) is one ring of k + 1 cells, so a layer's width names its file.
std::vector<std::string> write_levels(const std::filesystem::path& root, int count) {
  // Only the bare names are returned, while the files go under root/assets/levels, so a test must
  // make root its working directory before it builds a collection from them.
  std::vector<std::string> names;
  for (int k = 0; k < count; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%02d.png", k + 1);
    // The name and the width both use k + 1: level_03.png is three pixels wide and one high. Its
    // bytes are all zero, and transparent pixels load as Empty cells, so only the width tells the
    // files apart.
    const auto width = static_cast<std::uint32_t>(k + 1);
    write_file(root / "assets" / "levels" / name,
               encode_rgba_png(width, 1, std::vector<std::uint8_t>(width * 4, 0)));
    names.emplace_back(name);
  }
  return names;
}

// Which level file a layer came from (1 for level_01), or 0 for an empty layer.
std::size_t level_number(const TileSet& set) { return set.num_p(); }

// Runs updates until the running zoom has advanced the collection.
void finish_zoom(TileSetCollection& collection) {
  collection.start_zoom();
  const std::size_t before = collection.advanced;
  // A zoom lasts half a second, about 60 of these updates, and one more update advances the
  // collection. The limit of 100 makes a zoom that never ends fail at the assertion below instead
  // of hanging the test.
  for (int i = 0; i < 100 && collection.advanced == before; ++i) collection.update(1.0f / 120.0f);
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_EQ(collection.advanced, before + 1);
}

// googletest builds a new fixture for each test, so no test sees another's files. The
// ScopedWorkingDir in a test body is a local and is destroyed before dir.
class TileSetCollectionTest : public testing::Test {
 protected:
  TempDir dir;
};

}  // namespace

TEST_F(TileSetCollectionTest, ConstructionLoadsTheFirstFourLevelsBehindAnEmptyLayer) {
  const auto names = write_levels(dir.path(), 10);
  ScopedWorkingDir cwd(dir.path());
  const TileSetCollection collection({names, LEVEL_DEPTH_RADII});
  for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
    // One number serves as depth and level: depth 0 holds the empty layer of width 0, and depths 1
    // to 4 hold levels 1 to 4.
    EXPECT_EQ(level_number(collection.slot_at(depth)), depth) << "depth " << depth;
    EXPECT_EQ(collection.slot_at(depth).radii, LEVEL_DEPTH_RADII[depth]) << "depth " << depth;
    EXPECT_FALSE(collection.slot_at(depth).zooming);
  }
  // Comparing addresses shows that current() is the slot at depth 1 itself, not an equal copy.
  EXPECT_EQ(&collection.current(), &collection.slot_at(1));
  EXPECT_EQ(collection.head, 0u);
  EXPECT_EQ(collection.advanced, 0u);
  EXPECT_FALSE(collection.zooming);
}

TEST_F(TileSetCollectionTest, UpdateWhileIdleChangesNothing) {
  const auto names = write_levels(dir.path(), 4);
  ScopedWorkingDir cwd(dir.path());
  TileSetCollection collection({names, LEVEL_DEPTH_RADII});
  // 200 updates of 0.125 s make 25 s, fifty times the length of a zoom.
  for (int i = 0; i < 200; ++i) collection.update(0.125f);
  EXPECT_EQ(collection.advanced, 0u);
  EXPECT_EQ(collection.head, 0u);
  EXPECT_EQ(collection.current().radii, LEVEL_DEPTH_RADII[1]);
}

TEST_F(TileSetCollectionTest, RadiiLagTheProgressByOneUpdateAndTheFifthUpdateAdvances) {
  const auto names = write_levels(dir.path(), 10);
  ScopedWorkingDir cwd(dir.path());
  TileSetCollection collection({names, LEVEL_DEPTH_RADII});
  collection.start_zoom();
  EXPECT_TRUE(collection.zooming);
  EXPECT_EQ(collection.slot_at(0).zooming, false);  // the layer that left gets no zoom

  const RingRadii from = LEVEL_DEPTH_RADII[1];
  const RingRadii to = LEVEL_DEPTH_RADII[0];
  // The progress each update's radii are computed from, one step behind the progress it stores.
  // After update 2 the layer stores 0.5 but still has the radii of 0.25. Steps of 0.25 are exact
  // in binary, so the fourth reaches exactly 1.
  const float shown[] = {0.0f, 0.25f, 0.5f, 0.75f};
  const float progress[] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (int step = 0; step < 4; ++step) {
    collection.update(0.125f);
    const TileSet& layer = collection.slot_at(1);
    EXPECT_TRUE(collection.zooming) << "update " << step + 1;
    EXPECT_FLOAT_EQ(layer.zoom_progress, progress[step]) << "update " << step + 1;
    EXPECT_FLOAT_EQ(layer.radii.outer, from.outer + (to.outer - from.outer) * shown[step])
        << "update " << step + 1;
    EXPECT_FLOAT_EQ(layer.radii.inner, from.inner + (to.inner - from.inner) * shown[step])
        << "update " << step + 1;
    EXPECT_EQ(collection.advanced, 0u);
  }

  // Progress already stands at 1, so this update puts the radii on their target and advances the
  // collection.
  collection.update(0.125f);
  EXPECT_FALSE(collection.zooming);
  EXPECT_EQ(collection.advanced, 1u);
  EXPECT_EQ(collection.head, 1u);
  // The old current level is now at depth 0, exactly at its target; level 2 is current.
  EXPECT_EQ(level_number(collection.slot_at(0)), 1u);
  EXPECT_EQ(collection.slot_at(0).radii, LEVEL_DEPTH_RADII[0]);
  EXPECT_EQ(collection.slot_at(0).zoom_progress, 0.0f);
  EXPECT_EQ(level_number(collection.current()), 2u);
  EXPECT_EQ(collection.current().radii, LEVEL_DEPTH_RADII[1]);
  EXPECT_EQ(level_number(collection.slot_at(4)), 5u);
  EXPECT_EQ(collection.slot_at(4).radii, LEVEL_DEPTH_RADII[4]);
}

TEST_F(TileSetCollectionTest, AdvancesLoadTheLevelsInOrderThenEmptyLayers) {
  struct Case {
    std::size_t files;
    std::size_t deepest_after[9];  // level number at depth 4 after advances 1 to 9
  };
  // Construction takes the first four files. With ten, advances 1 to 6 bring in levels 5 to 10 and
  // the rest bring empty layers; with four, the first advance already finds no file left.
  const Case cases[] = {
      {10, {5, 6, 7, 8, 9, 10, 0, 0, 0}},
      {4, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files");
    // Both cases write to the same directory, so level_05.png is still on disk during the second
    // one. The list of names decides what is loaded, not the directory's contents.
    const auto names = write_levels(dir.path(), static_cast<int>(c.files));
    ScopedWorkingDir cwd(dir.path());
    TileSetCollection collection({names, LEVEL_DEPTH_RADII});
    for (std::size_t n = 1; n <= 9; ++n) {
      finish_zoom(collection);
      EXPECT_EQ(level_number(collection.slot_at(4)), c.deepest_after[n - 1]) << "advance " << n;
      // An empty layer keeps the default radii instead of taking those of its depth.
      const RingRadii deepest = c.deepest_after[n - 1] ? LEVEL_DEPTH_RADII[4] : DEFAULT_RADII;
      EXPECT_EQ(collection.slot_at(4).radii, deepest) << "advance " << n;
      // Level n + 1 exists only while n is below the number of files, so the four-file case stops
      // checking the current level after advance 3.
      if (n < c.files) {
        EXPECT_EQ(level_number(collection.current()), n + 1) << "advance " << n;
      }
    }
  }
}

TEST_F(TileSetCollectionTest, DropsTheLayersItReplaces) {
  const auto names = write_levels(dir.path(), 10);
  ScopedWorkingDir cwd(dir.path());
  // Counted relative to the start, so layers alive elsewhere in the process do not matter.
  const long before = live_count<TileSet>();
  {
    TileSetCollection collection({names, LEVEL_DEPTH_RADII});
    EXPECT_EQ(live_count<TileSet>(), before + 5);
    for (int n = 0; n < 9; ++n) finish_zoom(collection);
    EXPECT_EQ(live_count<TileSet>(), before + 5);
  }
  EXPECT_EQ(live_count<TileSet>(), before);
}

TEST_F(TileSetCollectionTest, FewerThanFourLevelFilesIsFatal) {
  const auto names = write_levels(dir.path(), 3);
  ScopedWorkingDir cwd(dir.path());
  EXPECT_EXIT(run_like_main([&] {
                TileSetCollection collection({names, LEVEL_DEPTH_RADII});
              }),
              testing::ExitedWithCode(1), "needs at least 4 level files, but was given 3");
}
