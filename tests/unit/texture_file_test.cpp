// The game's images at the screen's own resolution: which set a picture's scale
// takes, that the set is drawn at the same size in window pixels, and how a
// sharper set replaces the one held when the picture grows (F11): read beside
// the game, never waited for, on a thread or a step an update as in the
// browser, stopped when it is no longer wanted or its holder goes, fatal with
// the file's name when it cannot be read. With the real texture files.
#include "drawing/texture_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

#include "../support/readable_name.h"
#include "recording_canvas.h"
#include "scoped_dirs.h"

namespace {

constexpr const char* TITLE = "title.png";
constexpr int UPDATES_IN_HALF_A_SECOND = 60;  // at 120 updates a second

struct ScaleCase {
  double scale;  // screen pixels a window pixel
  int density;   // of the set it takes
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << "a picture shown " << c.scale << " times as large takes the set of " << c.density;
}

class DensityFor : public testing::TestWithParam<ScaleCase> {};

TEST_P(DensityFor, TheSmallestSetAtLeastAsSharp) {
  EXPECT_EQ(density_for(GetParam().scale), GetParam().density);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, DensityFor,
    testing::Values(ScaleCase{0.5, 1}, ScaleCase{0.875, 1}, ScaleCase{1.0, 1}, ScaleCase{1.04, 1},
                    ScaleCase{1.06, 2}, ScaleCase{1.35, 2}, ScaleCase{2.0, 2}, ScaleCase{2.7, 3},
                    ScaleCase{3.0, 3}, ScaleCase{5.4, 3}),
    ReadableName());

TEST(TextureSetFile, TheSharperSetsAreNamedAsHighDpiImagesAre) {
  EXPECT_EQ(texture_set_file("title.png", 1), "title.png");
  EXPECT_EQ(texture_set_file("title.png", 2), "title@2x.png");
  EXPECT_EQ(texture_set_file("press_enter.png", 3), "press_enter@3x.png");
}

class TextureFileLoad : public testing::TestWithParam<ScaleCase> {};

// Loaded at once, in the set that suits the picture; drawn over the same 800
// x 800 window pixels whatever the set.
TEST_P(TextureFileLoad, TakesTheSetOfThePicturesScaleAndDrawsItAtItsWindowSize) {
  RecordingCanvas canvas;
  canvas.scale = GetParam().scale;
  TextureFile title;
  title.load(canvas, TITLE);
  EXPECT_EQ(title.density(), GetParam().density);
  EXPECT_EQ(title.texture().width(), 800 * GetParam().density);
  EXPECT_EQ(title.width(), 800.0);
  EXPECT_EQ(title.height(), 800.0);
  title.draw(canvas, Transform::identity(), 0.0, 0.0);
  const ImageCall& call = *canvas.calls_of<ImageCall>().at(0);
  double right = 0.0, bottom = 0.0;
  call.t.apply(title.texture().width(), title.texture().height(), right, bottom);
  EXPECT_DOUBLE_EQ(right, 800.0);
  EXPECT_DOUBLE_EQ(bottom, 800.0);
}

INSTANTIATE_TEST_SUITE_P(Scales, TextureFileLoad,
                         testing::Values(ScaleCase{1.0, 1}, ScaleCase{1.35, 2}, ScaleCase{2.7, 3}),
                         ReadableName());

// The browser's way: one step of the read each update. The set held is drawn
// meanwhile, and the sharper one replaces it within half a second.
TEST(TextureFileSwitch, ReadAStepAnUpdateTheSharperSetComesWithinHalfASecond) {
  RecordingCanvas canvas;
  TextureFile title;
  title.load(canvas, TITLE);
  const Texture* first = &title.texture();
  canvas.scale = 2.7;  // fullscreen on a 4K screen
  int updates = 0;
  while (title.density() != 3 && updates < 10 * UPDATES_IN_HALF_A_SECOND) {
    title.prepare(canvas);
    ++updates;
    if (title.density() != 3) {
      EXPECT_EQ(&title.texture(), first) << "update " << updates;
    }
  }
  EXPECT_EQ(title.density(), 3);
  EXPECT_LE(updates, UPDATES_IN_HALF_A_SECOND);
  EXPECT_GT(updates, 3) << "in steps";
  EXPECT_EQ(title.texture().width(), 2400);
  EXPECT_FALSE(title.reading());
  EXPECT_EQ(canvas.textures_made, 2);

  canvas.scale = 1.0;  // and back to the window
  while (title.density() != 1 && updates < 20 * UPDATES_IN_HALF_A_SECOND) {
    title.prepare(canvas);
    ++updates;
  }
  EXPECT_EQ(title.texture().width(), 800);
}

// The desktop's way: the read runs on a thread; the updates never wait for it.
TEST(TextureFileSwitch, ReadOnAThreadTheSharperSetComesWithoutAnUpdateWaiting) {
  RecordingCanvas canvas;
  canvas.work = WorkMode::Thread;
  TextureFile title;
  title.load(canvas, TITLE);
  canvas.scale = 1.35;  // fullscreen on a full HD screen
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (title.density() != 2 && std::chrono::steady_clock::now() < deadline) {
    title.prepare(canvas);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(title.density(), 2);
  EXPECT_EQ(title.texture().width(), 1600);
  EXPECT_EQ(canvas.textures_made, 2);
}

TEST(TextureFileSwitch, APictureBackAtItsSizeBeforeTheReadEndsStopsIt) {
  RecordingCanvas canvas;
  TextureFile title;
  title.load(canvas, TITLE);
  canvas.scale = 2.7;
  title.prepare(canvas);
  title.prepare(canvas);
  EXPECT_TRUE(title.reading());
  canvas.scale = 1.0;
  title.prepare(canvas);
  EXPECT_FALSE(title.reading());
  EXPECT_EQ(title.density(), 1);
  EXPECT_EQ(canvas.textures_made, 1);
}

// Dropped while its thread reads: the thread stops between two steps and is
// waited for; nothing is left behind.
TEST(TextureFileSwitch, DroppedWhileReadingOnAThreadItsReadStops) {
  RecordingCanvas canvas;
  canvas.work = WorkMode::Thread;
  const long textures = live_count<Texture>();
  for (int i = 0; i < 5; ++i) {
    TextureFile title;
    title.load(canvas, TITLE);
    canvas.scale = 2.7;
    title.prepare(canvas);
    EXPECT_TRUE(title.reading() || title.density() == 3);
    canvas.scale = 1.0;
  }
  EXPECT_EQ(live_count<Texture>(), textures);
}

// A directory holding the first set of the title alone.
struct OnlyTheFirstSet {
  TempDir temp;
  OnlyTheFirstSet() {
    std::filesystem::create_directories(temp.path() / "assets" / "textures");
    std::filesystem::copy_file(
        std::filesystem::path(GLIMMERWELL_SOURCE_DIR) / "assets/textures/title.png",
        temp.path() / "assets/textures/title.png");
  }
};

TEST(TextureFileSwitch, AMissingSharperSetStopsTheGameNamingItsFile) {
  const OnlyTheFirstSet dir;
  EXPECT_EXIT(run_like_main([&] {
                const ScopedWorkingDir cwd(dir.temp.path());
                RecordingCanvas canvas;
                TextureFile title;
                title.load(canvas, TITLE);
                canvas.scale = 1.35;
                for (int i = 0; i < 10; ++i) title.prepare(canvas);
              }),
              testing::ExitedWithCode(1), "Could not load '.*assets/textures/title@2x\\.png\"': ");
  EXPECT_EXIT(run_like_main([&] {
                const ScopedWorkingDir cwd(dir.temp.path());
                RecordingCanvas canvas;
                canvas.scale = 2.7;
                TextureFile title;
                title.load(canvas, TITLE);
              }),
              testing::ExitedWithCode(1), "Could not load '.*assets/textures/title@3x\\.png\"': ");
}

}  // namespace
