// The title screen driven through Game with a RecordingCanvas and the real
// textures: what it draws, its blink, Enter and the fade to grey.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "drawing/texture_file.h"
#include "game/game.h"
#include "recording_canvas.h"
#include "scoped_dirs.h"

namespace {

constexpr float DT = 1.0f / 120.0f;

struct TitleScreen : testing::Test {
  RecordingCanvas canvas;
  KeyMap keys;
  Game game;

  void SetUp() override { game.enter(keys, canvas); }

  TitlePhase& title() { return std::get<TitlePhase>(game.phase->value); }

  void press(KeyCode key) { handle_key(keys, key, true); }
  void release(KeyCode key) { handle_key(keys, key, false); }
  // What App does for one update event.
  void step(float dt = DT, int times = 1) {
    for (int i = 0; i < times; ++i) {
      game.update(dt, keys, canvas);
      age_keys(keys);
    }
  }
  std::vector<CanvasCall> frame() {
    canvas.reset();
    game.render(canvas, nullptr);
    return canvas.calls;
  }
  // Top-left corners of the images drawn in one frame, in order.
  std::vector<Vec2> images_drawn() {
    std::vector<Vec2> corners;
    for (const CanvasCall& call : frame()) {
      if (const auto* image = std::get_if<ImageCall>(&call)) {
        corners.push_back({static_cast<float>(image->x), static_cast<float>(image->y)});
      }
    }
    return corners;
  }
  bool press_enter_shown() { return images_drawn().size() == 2; }
};

const std::vector<Vec2> BOTH_IMAGES = {{0, 0}, {200, 475}};

TEST_F(TitleScreen, EnterLoadsBothImagesAndRegistersReturn) {
  // In an 800 x 800 picture, one image pixel to a window pixel over the whole view.
  EXPECT_EQ(title().title_image.texture().width(), 800);
  EXPECT_EQ(title().title_image.texture().height(), 800);
  EXPECT_DOUBLE_EQ(title().title_image.width(), 800.0);
  EXPECT_EQ(title().press_enter_image.texture().width(), 400);
  EXPECT_EQ(title().press_enter_image.texture().height(), 60);
  ASSERT_TRUE(keys.contains(KEY_RETURN));
  EXPECT_EQ(keys.at(KEY_RETURN), KeyState::Up);
  EXPECT_EQ(canvas.textures_made, 2);
}

TEST_F(TitleScreen, AFrameIsGreyThenTheImagesThenTheFadeOverEverything) {
  const std::vector<CanvasCall> calls = frame();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(std::get<ClearCall>(calls[0]).colour, CLEAR_COLOUR);
  EXPECT_EQ(std::get<ImageCall>(calls[1]).texture, &title().title_image.texture());
  EXPECT_EQ(std::get<ImageCall>(calls[2]).texture, &title().press_enter_image.texture());
  EXPECT_EQ(images_drawn(), BOTH_IMAGES);
  // The overlay is drawn even while transparent, over the whole screen.
  EXPECT_EQ(std::get<ScreenCall>(calls[3]).colour, (Colour{0, 0, 0, 0}));
}

TEST_F(TitleScreen, ThePromptBlinksEverySecondAndHidesOnlyBelowZero) {
  // Quarter-second steps land exactly on 0 after four updates: still shown.
  step(0.25f, 4);
  EXPECT_TRUE(press_enter_shown());
  step(0.25f);
  EXPECT_FALSE(press_enter_shown());
  step(0.25f, 3);
  EXPECT_FALSE(press_enter_shown());
  step(0.25f);
  EXPECT_TRUE(press_enter_shown());
}

TEST_F(TitleScreen, ThePromptTogglesAtMostOncePerUpdate) {
  step(2.5f);  // 1.0 - 2.5 + 1.0 = -0.5: one toggle, still below zero
  EXPECT_FALSE(press_enter_shown());
  EXPECT_FLOAT_EQ(title().blink_timer, -0.5f);
  step(2.5f);
  EXPECT_TRUE(press_enter_shown());
}

TEST_F(TitleScreen, ReturnStartsAOneSecondFadeToGreyThenTheIntro) {
  press(KEY_RETURN);
  step();
  EXPECT_TRUE(title().started);
  EXPECT_TRUE(game.fade.active);
  EXPECT_EQ(game.fade.from, FADE_GREY_CLEAR);
  EXPECT_EQ(game.fade.to, FADE_GREY);
  EXPECT_FLOAT_EQ(game.fade.colour.a, DT);  // the fade took its first step in the same update
  step(DT, 119);
  EXPECT_TRUE(game.fade.active);
  step();
  EXPECT_FALSE(game.fade.active);
  EXPECT_EQ(game.fade.colour, FADE_GREY);
  EXPECT_TRUE(std::holds_alternative<TitlePhase>(game.phase->value));
  // The next update hands over; the intro clears the grey at once.
  step();
  EXPECT_TRUE(std::holds_alternative<IntroPhase>(game.phase->value));
  EXPECT_EQ(game.fade.colour, (Colour{0, 0, 0, 0}));
}

TEST_F(TitleScreen, EnterHeldIntoTheTitleStartsItAtOnce) {
  press(KEY_RETURN);
  age_keys(keys);  // Held, as when it was held through the end of the previous phase
  step();
  EXPECT_TRUE(title().started);
}

TEST_F(TitleScreen, ReturnDuringTheFadeDoesNotRestartIt) {
  press(KEY_RETURN);
  step(DT, 60);
  release(KEY_RETURN);
  step();
  press(KEY_RETURN);
  step();
  EXPECT_NEAR(game.fade.progress, 62.0f / 120.0f, 1e-4f);
}

TEST_F(TitleScreen, AKeyTappedBetweenTwoUpdatesIsLost) {
  press(KEY_RETURN);
  release(KEY_RETURN);
  step();
  EXPECT_FALSE(title().started);
}

TEST_F(TitleScreen, EnteringAgainClearsTheFadeAndShowsThePrompt) {
  press(KEY_RETURN);
  step(DT, 30);
  step(1.0f);  // the prompt hides
  game.enter(keys, canvas);
  EXPECT_FALSE(game.fade.active);
  EXPECT_EQ(game.fade.colour, (Colour{0, 0, 0, 0}));
  EXPECT_TRUE(press_enter_shown());
  EXPECT_EQ(title().blink_timer, 1.0f);
}

TEST(TitleScreenAssets, AMissingTextureStopsTheGameNamingTheFile) {
  const TempDir temp;
  std::filesystem::create_directories(temp.path() / "assets" / "textures");
  std::filesystem::copy_file(std::filesystem::path(GLIMMERWELL_SOURCE_DIR) / "assets/textures/title.png",
                             temp.path() / "assets/textures/title.png");
  EXPECT_EXIT(run_like_main([&] {
                const ScopedWorkingDir cwd(temp.path());
                RecordingCanvas canvas;
                KeyMap keys;
                Game game;
                game.enter(keys, canvas);
              }),
              testing::ExitedWithCode(1), "Could not load '.*assets/textures/press_enter\\.png\"': ");
}

}  // namespace
