// Escape, or the window's close button, in every phase (the title, an intro
// line, a zoom between levels, the end's colour flashes) ends the game through
// the real event loop and the normal shutdown: the loop returns at once, the
// sound system stops, the App goes with every texture while the window and its
// context still exist, then the window; status 0 and nothing on the console.
// Each case runs in a child process with the window on SDL's offscreen driver;
// the game is played to the moment by the committed replays (tests/support).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "app.h"
#include "drawing/canvas.h"
#include "game/phase.h"
#include "platform/sound_system.h"
#include "platform/window.h"
#include "world/tile_set.h"
#include "../support/child_process.h"
#include "../support/cycle_driver.h"
#include "../support/readable_name.h"

namespace {

constexpr long UPDATE_LIMIT = 120L * 60 * 30;  // half an hour of game time
constexpr auto CHILD_LIMIT = std::chrono::seconds(300);

enum class Request { Escape, CloseButton };

struct EscapeCase {
  const char* name;
  Request request;
  // Whether the game stands where the case wants it, checked again after the
  // loop; none for the title at start, where the plain App::run is used.
  std::function<bool(const Game&)> reached;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

const IntroPhase* intro(const Game& game) { return std::get_if<IntroPhase>(&game.phase->value); }
const LevelsPhase* levels(const Game& game) { return std::get_if<LevelsPhase>(&game.phase->value); }
const EndPhase* end(const Game& game) { return std::get_if<EndPhase>(&game.phase->value); }
const TitlePhase* title(const Game& game) { return std::get_if<TitlePhase>(&game.phase->value); }

const EscapeCase CASES[] = {
    {"TitleAtStart", Request::Escape, nullptr},
    {"TitleFadingOut", Request::CloseButton,
     [](const Game& g) { return title(g) && title(g)->started && g.fade.active; }},
    {"IntroLine", Request::Escape, [](const Game& g) { return intro(g) && intro(g)->line_visible; }},
    {"LevelsMidZoom", Request::Escape,
     [](const Game& g) { return levels(g) && levels(g)->level == 3 && levels(g)->collection.zooming; }},
    {"EndMidFlash", Request::Escape,
     [](const Game& g) { return end(g) && end(g)->flashing && end(g)->flash_step == 3; }},
};

void push_request(Request request) {
  SDL_Event event{};
  if (request == Request::Escape) {
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_ESCAPE;
  } else {
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
  }
  SDL_PushEvent(&event);
}

// The child, built like main(): window, App, run; any failure becomes a
// non-zero status with a line that says which step failed.
int escape_in(const EscapeCase& c) {
  const auto failed = [](const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return 2;
  };
  try {
    Window window;
    const long textures_before = live_count<Texture>();
    const long tile_sets_before = live_count<TileSet>();
    {
      App app;
      if (!c.reached) {
        // The plain run(), with the request already waiting in the queue.
        push_request(c.request);
        app.run(window);
        if (!title(app.game()) || app.game().switches != 0) return failed("the title was left");
      } else {
        app.start();
        CycleDriver driver(app.game(), app.keys(), app.resources());
        while (!c.reached(app.game()) && driver.updates() < UPDATE_LIMIT) driver.step();
        if (!c.reached(app.game())) return failed("the moment was never reached");
        push_request(c.request);
        app.loop(window);  // returns at its first look at the queue: no update runs
        if (!c.reached(app.game())) return failed("the game moved on before the loop ended");
        app.stop();
      }
      if (sound_system_running()) return failed("the sound system still runs after the run");
    }
    // The App is gone with every texture and tile set, the window and its context are not.
    if (live_count<Texture>() != textures_before) return failed("textures outlive the App");
    if (live_count<TileSet>() != tile_sets_before) return failed("tile sets outlive the App");
    if (SDL_GL_GetCurrentContext() == nullptr) return failed("the context went before the App");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

class EscapeEndsTheGame : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeEndsTheGame, WithStatusZeroAndNothingPrinted) {
  const EscapeCase& c = GetParam();
  const ChildResult result =
      run_in_child([&] { return escape_in(c); }, CHILD_LIMIT, GLIMMERWELL_SOURCE_DIR);
  EXPECT_EQ(result.how(), "exit status 0") << "stderr: " << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, EscapeEndsTheGame, testing::ValuesIn(CASES), ReadableName());

}  // namespace
