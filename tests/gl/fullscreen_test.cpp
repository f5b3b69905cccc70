// Fullscreen on and off, twenty times, while level 1 is played by its replay
// and through the zoom into level 2, in the game's own window and App with
// the real event loop: the game must not notice. Every update leaves it as a
// run without the toggles does (phase, player, zoom, fade, phase switches),
// and the keys held across a toggle stay held. F11 and Alt+Enter reach the
// window as SDL key events, the way the keyboard's do. The pointer hides in
// fullscreen and shows again in the window.
// On SDL's offscreen driver in the gl label; tests/system/screen_test.sh runs
// it again on X with a window manager, where fullscreen really resizes it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app.h"
#include "platform/window.h"
#include "pushed_events.h"
#include "replay.h"
#include "../support/cycle_driver.h"

namespace {

// Level 1's replay reaches the goal in update 1203; its zoom takes 61 more.
constexpr long UPDATES = 1300;
// Ten toggles through the level (the right key held all along), ten in the zoom.
constexpr long FIRST_TOGGLE = 100;
constexpr long LEVEL_TOGGLE_STEP = 100;
constexpr long ZOOM_TOGGLE_FROM = 1206;
constexpr long ZOOM_TOGGLE_STEP = 5;
constexpr int TOGGLES = 20;

// What one update left.
struct Snapshot {
  int phase = 0;  // index in the phase variant
  std::uint64_t switches = 0;
  PolarPoint player;
  PolarVelocity velocity;
  std::size_t advanced = 0;  // zooms done
  bool zooming = false;
  float zoom_progress = 0.0f;
  Colour fade;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
  return os << "phase " << s.phase << " after " << s.switches << " switches, player (" << s.player.r
            << ", " << s.player.p << ") moving (" << s.velocity.v_r << ", " << s.velocity.v_p << "), "
            << s.advanced << " zooms" << (s.zooming ? " zooming " : " ") << s.zoom_progress
            << ", fade alpha " << s.fade.a;
}

// Plays the replay's keys and, when asked, the toggles; records every update.
class Script : public RunObserver {
 public:
  Script(const Window& window, const std::vector<ReplayEvent>& replay, bool toggling)
      : window_(window), replay_(replay), toggling_(toggling) {}

  // Before update `update` (0 the first of the loop).
  void act(long update) {
    for (const ReplayEvent& e : replay_) {
      if (e.update == update) push_key(static_cast<SDL_Keycode>(e.key), e.down);
    }
    if (toggling_ && toggle_due(update)) {
      // F11 and Alt+Enter by turns; Enter comes up after Alt, as fingers often do.
      if (toggles_sent_ % 2 == 0) {
        push_key(SDLK_F11, true);
        push_key(SDLK_F11, false);
      } else {
        push_key(SDLK_LALT, true, KMOD_LALT);
        push_key(SDLK_RETURN, true, KMOD_LALT);
        push_key(SDLK_LALT, false);
        push_key(SDLK_RETURN, false);
      }
      ++toggles_sent_;
    }
  }

  void updated(const Game& game, LoopTime) override {
    Snapshot s;
    s.phase = static_cast<int>(game.phase->value.index());
    s.switches = game.switches;
    if (const auto* levels = std::get_if<LevelsPhase>(&game.phase->value)) {
      s.player = levels->player.position;
      s.velocity = levels->player.velocity;
      s.advanced = levels->collection.advanced;
      s.zooming = levels->collection.zooming;
      s.zoom_progress = levels->collection.current().zoom_progress;
    }
    s.fade = game.fade.colour;
    snapshots.push_back(s);
    if (window_.fullscreen() != fullscreen_) {
      fullscreen_ = !fullscreen_;
      ++toggles_seen;
      // The pointer is hidden over the fullscreen picture and shown in the window.
      if (SDL_ShowCursor(SDL_QUERY) != (fullscreen_ ? SDL_DISABLE : SDL_ENABLE)) ++cursor_wrong;
    }
    const auto done = static_cast<long>(snapshots.size());
    act(done);
    if (done == UPDATES) push_quit();
  }
  void rendered(const Game&, LoopTime, bool) override {}

  std::vector<Snapshot> snapshots;
  int toggles_seen = 0;  // changes of the window's fullscreen state between updates
  int cursor_wrong = 0;  // of them, changes that left the pointer shown in fullscreen or hidden out of it

 private:
  bool toggle_due(long update) const {
    if (update < ZOOM_TOGGLE_FROM) {
      return update >= FIRST_TOGGLE && (update - FIRST_TOGGLE) % LEVEL_TOGGLE_STEP == 0 &&
             toggles_sent_ < TOGGLES / 2;
    }
    return (update - ZOOM_TOGGLE_FROM) % ZOOM_TOGGLE_STEP == 0 && toggles_sent_ < TOGGLES;
  }

  const Window& window_;
  const std::vector<ReplayEvent>& replay_;
  bool toggling_;
  int toggles_sent_ = 0;
  bool fullscreen_ = false;
};

struct Played {
  std::vector<Snapshot> snapshots;
  int toggles = 0;
  int cursor_wrong = 0;
};

// A fresh window and game brought to level 1 without the loop, then the loop.
Played play(bool toggling) {
  const std::vector<ReplayEvent> replay =
      load_replay(std::string(GLIMMERWELL_SOURCE_DIR) + "/tests/replays/level_01.txt");
  Window window;
  Played run;
  App app;
  app.start();
  CycleDriver driver(app.game(), app.keys(), app.resources());
  while (!driver.in_levels() && driver.updates() < 120 * 60) driver.step();
  EXPECT_TRUE(driver.in_levels());
  Script script(window, replay, toggling);
  script.act(0);
  app.loop(window, &script);
  app.stop();
  EXPECT_FALSE(window.fullscreen());
  run.snapshots = std::move(script.snapshots);
  run.toggles = script.toggles_seen;
  run.cursor_wrong = script.cursor_wrong;
  return run;
}

TEST(Fullscreen, TwentyTogglesThroughALevelAndItsZoomLeaveTheGameAsWithoutThem) {
  const Played quiet = play(false);
  const Played toggled = play(true);
  EXPECT_EQ(toggled.toggles, TOGGLES);
  EXPECT_EQ(toggled.cursor_wrong, 0);
  ASSERT_EQ(quiet.snapshots.size(), static_cast<std::size_t>(UPDATES));
  ASSERT_EQ(toggled.snapshots.size(), quiet.snapshots.size());
  // The level was finished and the zoom ran while the toggles came.
  EXPECT_EQ(quiet.snapshots.back().advanced, 1u);
  EXPECT_TRUE(quiet.snapshots[ZOOM_TOGGLE_FROM].zooming);
  for (std::size_t i = 0; i < quiet.snapshots.size(); ++i) {
    ASSERT_EQ(toggled.snapshots[i], quiet.snapshots[i]) << "after update " << i + 1;
  }
}

}  // namespace
