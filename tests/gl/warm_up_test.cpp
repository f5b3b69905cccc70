// The quick start: the title's first frame is drawn with the textured program
// alone, the canvas's other programs are built in the frames after it and are
// all there before the fastest player reaches level 1; a program drawn with
// before its turn is built on the spot, and the warm-up changes no pixel.
// On SDL's offscreen driver, through the real event loop where it matters.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <numbers>
#include <variant>
#include <vector>

#include "app.h"
#include "game/phase.h"
#include "platform/gl_canvas.h"
#include "platform/window.h"
#include "pushed_events.h"

namespace {

constexpr int ALL_PROGRAMS = 3;  // textured, flat, sectors
constexpr Colour GREY{0.314f, 0.314f, 0.314f, 1.0f};
constexpr Colour RED{0.8f, 0.1f, 0.1f, 1.0f};
constexpr Colour BLUE{0.1f, 0.2f, 0.9f, 1.0f};

// Presses Enter as often as the game can see a press (down one update, up
// the next) from the moment the title is on screen, notes the programs built when the
// first frame is on screen and at the first update of level 1, then quits.
class FastPlayer : public RunObserver {
 public:
  static constexpr long UPDATE_LIMIT = 120L * 120;  // two minutes of game time

  explicit FastPlayer(const App& app) : app_(app) {}

  void updated(const Game& game, LoopTime) override {
    ++updates_;
    if (std::holds_alternative<LevelsPhase>(game.phase->value) || updates_ > UPDATE_LIMIT) {
      if (programs_in_level_1 < 0) {
        programs_in_level_1 = app_.canvas().programs_built();
        push_quit();
      }
      return;
    }
    if (programs_at_first_frame >= 0) push_key(SDLK_RETURN, updates_ % 2 == 1);
  }

  void rendered(const Game&, LoopTime, bool shown) override {
    if (shown && programs_at_first_frame < 0) {
      programs_at_first_frame = app_.canvas().programs_built();
    }
  }

  int programs_at_first_frame = -1;
  int programs_in_level_1 = -1;

 private:
  const App& app_;
  long updates_ = 0;
};

TEST(WarmUp, TheTitleShowsBeforeAnyLevelProgramExistsAndEveryProgramExistsBeforeLevel1) {
  Window window;
  App app;
  FastPlayer player(app);
  app.run(window, &player);
  EXPECT_EQ(player.programs_at_first_frame, 1) << "only the textured program, which draws images";
  EXPECT_EQ(player.programs_in_level_1, ALL_PROGRAMS);
}

class WarmUpCanvas : public testing::Test {
 protected:
  Window window;
  GlCanvas canvas;

  void begin() { canvas.begin_frame({800, 800}, {{800.0, 800.0}}); }
  std::vector<unsigned char> pixels() {
    std::vector<unsigned char> rgba(800 * 800 * 4);
    glReadPixels(0, 0, 800, 800, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }
  // A pixel of the frame just drawn, in window coordinates (y down).
  std::vector<int> pixel(int x, int y) {
    unsigned char rgba[4] = {};
    glReadPixels(x, 799 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }
  // A frame with a rectangle (the flat program) and a disc of radius 100
  // around (400, 400) (the sector program); expects the pixels it must show.
  void draw_shapes_and_check() {
    LayerMeshData data;
    data.sectors.push_back({0.0f, 1.0f, 0.0f, static_cast<float>(2.0 * std::numbers::pi)});
    data.parts.ends.push_back(1);
    const std::unique_ptr<LayerMesh> disc = canvas.make_layer_mesh(data);
    begin();
    canvas.clear(GREY);
    canvas.fill_rect(Transform::identity(), 50.0, 50.0, 100.0, 100.0, RED);
    canvas.layer_mesh(Transform::identity().translated(400.0, 400.0).scaled(100.0, 100.0), *disc,
                      0, {0.0f, 1.0f, 1.0f}, BLUE);
    canvas.end_frame();
    EXPECT_EQ(pixel(100, 100), (std::vector<int>{204, 26, 26}));  // red
    EXPECT_EQ(pixel(450, 400), (std::vector<int>{26, 51, 230}));  // blue
    EXPECT_EQ(pixel(250, 400), (std::vector<int>{80, 80, 80}));    // grey
  }
};

TEST_F(WarmUpCanvas, ProgramsDrawnWithBeforeTheirTurnAreBuiltOnTheSpot) {
  EXPECT_EQ(canvas.programs_built(), 1);
  draw_shapes_and_check();
  EXPECT_EQ(canvas.programs_built(), ALL_PROGRAMS);
}

TEST_F(WarmUpCanvas, ItsStepsChangeNoPixelAndLeaveEveryProgramBuiltAndTheStateAsAFrameWants) {
  begin();
  canvas.clear(GREY);
  canvas.fill_rect(Transform::identity(), 50.0, 50.0, 100.0, 100.0, RED);
  canvas.end_frame();
  const std::vector<unsigned char> before = pixels();

  constexpr int STEP_LIMIT = 100;
  int steps = 0;
  while (canvas.warm_up_step() && steps < STEP_LIMIT) ++steps;
  EXPECT_LT(steps, STEP_LIMIT);
  EXPECT_GT(steps, ALL_PROGRAMS) << "a piece at a time";
  EXPECT_EQ(canvas.programs_built(), ALL_PROGRAMS);
  EXPECT_FALSE(canvas.warm_up_step());
  EXPECT_TRUE(pixels() == before);

  draw_shapes_and_check();
}

}  // namespace
