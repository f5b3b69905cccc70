// The game as its page runs it, played through once by a script from inside:
// Enter now and then on the title and through the intro, the ten levels by
// their committed replays (tests/replays, in the page's files), then the end
// and back to the title, where it stops pressing. Built only for the browser
// tests and benchmarks (cmake/web.cmake), which measure the frames the browser
// shows all the way through; everything else is the game's own main().
// It tells the page where the game stands: Module.stages lists each stage
// ("title", "intro", "level 1" ... "level 10", "end", "title again") with the
// page's time (performance.now()) of its first update, and Module.replayFailed
// names a level whose replay did not reach its goal.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app.h"
#include "core/fatal.h"
#include "pushed_replay.h"

EM_JS(void, announce_stage, (const char* stage), {
  (Module.stages = Module.stages || []).push([ UTF8ToString(stage), performance.now() ]);
});

EM_JS(void, announce_replay_failed, (int level), { Module.replayFailed = level; });

namespace {

constexpr std::uint32_t ENTER_EVERY_UPDATES = 30;    // Enter presses on the title and in the intro
constexpr std::uint32_t GIVE_UP_UPDATES = 10 * 120;  // after a replay's last event

const LevelsPhase* levels_of(const Game& game) { return std::get_if<LevelsPhase>(&game.phase->value); }

// Once the tenth level is done, the levels phase counts one past it while it
// fades to the end: that fade is still the tenth level's.
bool levels_done(const LevelsPhase& levels) { return levels.finished || levels.level >= LEVEL_COUNT; }

std::string stage_of(const Game& game, bool ended) {
  if (const LevelsPhase* levels = levels_of(game)) {
    return "level " + std::to_string(std::min(levels->level, LEVEL_COUNT - 1) + 1);
  }
  if (std::holds_alternative<TitlePhase>(game.phase->value)) return ended ? "title again" : "title";
  if (std::holds_alternative<IntroPhase>(game.phase->value)) return "intro";
  return "end";
}

class ReplayScript : public RunObserver {
 public:
  void updated(const Game& game, LoopTime) override {
    const std::string stage = stage_of(game, ended_);
    if (stage == "end") ended_ = true;
    if (stage != stage_) {
      stage_ = stage;
      announce_stage(stage.c_str());
    }
    const LevelsPhase* levels = levels_of(game);
    if (levels == nullptr || levels_done(*levels)) {
      if (in_levels_) replay_.release_keys();  // the levels are over
      in_levels_ = false;
      if (!ended_) press_enter_now_and_then();
      return;
    }
    if (!in_levels_ || levels->level != level_) {  // the first level, or a goal reached
      in_levels_ = true;
      replay_.release_keys();
      level_ = levels->level;
      waiting_for_zoom_ = levels->collection.zooming;
      if (!waiting_for_zoom_) start_level();
      return;
    }
    if (waiting_for_zoom_) {
      if (!levels->collection.zooming) {  // the zoom ended in this update: the level begins
        waiting_for_zoom_ = false;
        start_level();
      }
      return;
    }
    ++level_update_;
    replay_.feed(level_update_);
    if (level_update_ == give_up_at_) {
      announce_replay_failed(static_cast<int>(level_ + 1));
      replay_.release_keys();
    }
  }

  void rendered(const Game&, LoopTime, bool) override {}

 private:
  void press_enter_now_and_then() {
    if (updates_pressing_ % ENTER_EVERY_UPDATES == 0) push_key(SDLK_RETURN, true);
    if (updates_pressing_ % ENTER_EVERY_UPDATES == 1) push_key(SDLK_RETURN, false);
    ++updates_pressing_;
  }

  void start_level() {
    char path[64];
    std::snprintf(path, sizeof path, "tests/replays/level_%02zu.txt", level_ + 1);
    level_update_ = 0;
    replay_.start(load_replay(path));
    give_up_at_ = replay_.last_update() + GIVE_UP_UPDATES;
  }

  std::string stage_;
  bool ended_ = false;
  std::uint32_t updates_pressing_ = 0;
  bool in_levels_ = false;
  bool waiting_for_zoom_ = false;
  std::size_t level_ = 0;
  std::uint32_t level_update_ = 0;
  PushedReplay replay_;
  std::uint32_t give_up_at_ = 0;
};

}  // namespace

int main() {
  try {
    const auto session = std::make_unique<Session>();
    // Lives as long as the page, as the session does: the loop outlives this call.
    static ReplayScript script;
    session->run(&script);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
