// The play benchmark: the real game (Window, App, Game, GlCanvas) on a real
// window, played by a script through SDL's event queue. It presses Enter
// through the title and the intro, plays the first levels by their committed
// replays (tests/replays), zooms after each, then stands still on the next
// level. Along the way it measures, from inside the process:
//   - whole-process CPU time (all threads, llvmpipe's included) per second of
//     wall time while running, while playing, while zooming and standing still;
//   - the time from the update that leaves the intro (and reads the first four
//     level images) to the first frame of level 1 on screen;
//   - pacing: updates and frames in every second of play, skipped frames and
//     double updates;
//   - the peak resident memory (VmHWM);
//   - the longest gap between two frames from the intro's last frame to the
//     first frame of the level it stands on (the tenth, after playing nine),
//     with the process CPU of that gap beside its neighbours', which tells
//     the game's own work from a pause of the virtual machine;
//   - the programs the canvas had built at the first frame and at the first
//     update of the levels.
// Prints the figures on stdout, one "name: value" a line. Run it from the
// source directory (it needs assets/ and tests/replays/), with a display.
// Usage: play_bench [levels to play, default 3] [seconds to stand, default 10]
//   play_bench 9 1 plays through to the tenth level.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "app.h"
#include "platform/gl_canvas.h"
#include "game/phase.h"
#include "platform/window.h"
#include "platform/window_loop.h"
#include "pushed_replay.h"

namespace {

constexpr std::uint32_t ENTER_EVERY_UPDATES = 30;    // Enter presses through title and intro
constexpr std::uint32_t RUN_FROM_UPDATE = 84;        // level 1: running right, past the start
constexpr std::uint32_t RUN_TO_UPDATE = 600;         // level 1: its replay's first jump
constexpr std::uint32_t GIVE_UP_UPDATES = 10 * 120;  // after a replay's last event
constexpr std::uint32_t SETTLE_UPDATES = 3 * 120;    // game time before standing still is measured
constexpr double NANOS = 1e9;

double seconds(LoopTime t) { return static_cast<double>(t.count()) / NANOS; }

double process_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / NANOS;
}

const LevelsPhase* levels_of(const Game& game) { return std::get_if<LevelsPhase>(&game.phase->value); }

// Where the game stands, for the frame log: the title, the intro, a level
// (0 for the first) or the end.
constexpr int TITLE = -2;
constexpr int INTRO = -1;
constexpr int END = 100;

int stage_of(const Game& game) {
  if (const LevelsPhase* levels = levels_of(game)) return static_cast<int>(levels->level);
  if (std::holds_alternative<TitlePhase>(game.phase->value)) return TITLE;
  if (std::holds_alternative<IntroPhase>(game.phase->value)) return INTRO;
  return END;
}

std::string stage_name(int stage) {
  if (stage == TITLE) return "title";
  if (stage == INTRO) return "intro";
  if (stage == END) return "end";
  return "level " + std::to_string(stage + 1);
}

// One render event: when it ended, the process CPU by then, where the game stood.
struct RenderNote {
  LoopTime at;
  double cpu;
  int stage;
};

std::string replay_path(std::size_t level) {
  char name[64];
  std::snprintf(name, sizeof name, "tests/replays/level_%02zu.txt", level + 1);
  return name;
}

long vm_hwm_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// CPU and wall time gathered over the steps that belong to one kind of play.
// The CPU between two steps goes to the later one (the sleep before a step
// costs next to nothing), so the mean cost of an update and of a frame come
// out even when a busy machine runs the game slower than real time.
struct Bucket {
  double cpu = 0.0;
  double wall = 0.0;
  double update_cpu = 0.0;
  double render_cpu = 0.0;
  long updates = 0;
  long renders = 0;
  long shown = 0;  // frames drawn and swapped (the others showed what was on screen)
  double ratio() const { return wall > 0.0 ? cpu / wall : 0.0; }
  // CPU seconds a second at the game's own rates: 120 updates and 60 frames.
  double at_full_rate() const {
    if (updates == 0 || renders == 0) return 0.0;
    return 120.0 * update_cpu / static_cast<double>(updates) +
           60.0 * render_cpu / static_cast<double>(renders);
  }
};

enum class Activity { Other, Playing, Zooming, Settling, Standing };

class Script : public RunObserver {
 public:
  Script(std::size_t levels_to_play, double stand_seconds)
      : levels_to_play_(levels_to_play), stand_seconds_(stand_seconds) {}
  void watch(const App& app) { app_ = &app; }

  void updated(const Game& game, LoopTime started) override {
    account(monotonic_now(), true, false);
    const LevelsPhase* levels = levels_of(game);
    if (levels == nullptr) {
      // Title and intro: Enter, now and then, from the moment the title
      // shows until the levels begin.
      if (!title_shown_) return;
      if (updates_before_levels_ % ENTER_EVERY_UPDATES == 0) push_key(SDLK_RETURN, true);
      if (updates_before_levels_ % ENTER_EVERY_UPDATES == 1) push_key(SDLK_RETURN, false);
      ++updates_before_levels_;
      return;
    }
    update_times_.push_back(started);
    if (!in_levels_ && app_ != nullptr) programs_at_levels_ = app_->canvas().programs_built();
    if (!in_levels_) {
      in_levels_ = true;
      switch_started_ = started;
      switch_done_ = monotonic_now();
      start_level(*levels);
      return;
    }
    if (levels->level != level_) {  // the goal was reached: the zoom begins
      replay_.release_keys();
      level_ = levels->level;
      ++levels_finished_;
    }
    if (levels->collection.zooming) {
      activity_ = Activity::Zooming;
      was_zooming_ = true;
      return;
    }
    if (was_zooming_) {  // the zoom ended in this update: the next level begins
      was_zooming_ = false;
      start_level(*levels);
      return;
    }
    ++level_update_;
    if (playing_) {
      replay_.feed(level_update_);
      if (level_update_ > give_up_at_) {
        std::printf("replay of level %zu did not reach its goal\n", level_ + 1);
        replay_.release_keys();
        stand();
      }
    } else if (activity_ == Activity::Settling && level_update_ >= SETTLE_UPDATES) {
      activity_ = Activity::Standing;
      stand_from_ = monotonic_now();
    } else if (activity_ == Activity::Standing &&
               seconds(monotonic_now() - stand_from_) > stand_seconds_) {
      push_quit();
      activity_ = Activity::Other;
    }
    running_ = level_ == 0 && playing_ && level_update_ >= RUN_FROM_UPDATE &&
               level_update_ < RUN_TO_UPDATE;
  }

  void rendered(const Game& game, LoopTime started, bool shown) override {
    account(monotonic_now(), false, shown);
    render_log_.push_back({monotonic_now(), process_cpu_seconds(), stage_of(game)});
    if (shown && !title_shown_) {
      title_shown_ = true;
      if (app_ != nullptr) programs_at_first_frame_ = app_->canvas().programs_built();
    }
    if (!in_levels_) return;
    render_times_.push_back(started);
    if (shown) ++frames_shown_;
    if (shown && first_level_frame_.count() == 0 && levels_of(game) != nullptr) {
      first_level_frame_ = monotonic_now();
    }
  }

  void report() const;

 private:
  void start_level(const LevelsPhase& levels) {
    level_ = levels.level;
    level_update_ = 0;
    playing_ = level_ < levels_to_play_;
    if (!playing_) {
      stand();
      return;
    }
    activity_ = Activity::Playing;
    replay_.start(load_replay(replay_path(level_)));
    give_up_at_ = replay_.last_update() + GIVE_UP_UPDATES;
  }

  void stand() {
    playing_ = false;
    activity_ = Activity::Settling;
    level_update_ = 0;
    stood_on_level_ = level_;
  }

  // The time since the last step goes to what was going on during it: the
  // activity as the last update left it.
  void account(LoopTime now, bool update, bool shown) {
    const double cpu = process_cpu_seconds();
    if (last_wall_.count() != 0) {
      const double dc = cpu - last_cpu_, dw = seconds(now - last_wall_);
      Bucket* buckets[2] = {nullptr, running_ ? &running_bucket_ : nullptr};
      switch (activity_) {
        case Activity::Playing: buckets[0] = &playing_bucket_; break;
        case Activity::Zooming: buckets[0] = &zooming_bucket_; break;
        case Activity::Standing: buckets[0] = &standing_bucket_; break;
        default: break;
      }
      for (Bucket* bucket : buckets) {
        if (bucket == nullptr) continue;
        bucket->cpu += dc;
        bucket->wall += dw;
        (update ? bucket->update_cpu : bucket->render_cpu) += dc;
        ++(update ? bucket->updates : bucket->renders);
        if (shown) ++bucket->shown;
      }
    }
    last_cpu_ = cpu;
    last_wall_ = now;
    if (update && activity_ == Activity::Zooming) activity_ = Activity::Playing;
  }

  std::size_t levels_to_play_;
  double stand_seconds_;
  std::uint32_t updates_before_levels_ = 0;
  bool in_levels_ = false;
  std::size_t level_ = 0;
  std::size_t levels_finished_ = 0;
  std::size_t stood_on_level_ = 0;
  std::uint32_t level_update_ = 0;
  bool playing_ = false;
  bool running_ = false;
  bool was_zooming_ = false;
  PushedReplay replay_;
  std::uint32_t give_up_at_ = 0;
  Activity activity_ = Activity::Other;
  LoopTime stand_from_{0};
  LoopTime switch_started_{0};
  LoopTime switch_done_{0};
  LoopTime first_level_frame_{0};
  double last_cpu_ = 0.0;
  LoopTime last_wall_{0};
  Bucket running_bucket_, playing_bucket_, zooming_bucket_, standing_bucket_;
  std::vector<LoopTime> update_times_;
  std::vector<LoopTime> render_times_;
  long frames_shown_ = 0;
  const App* app_ = nullptr;
  bool title_shown_ = false;  // the first frame is on screen
  int programs_at_first_frame_ = -1;
  int programs_at_levels_ = -1;
  std::vector<RenderNote> render_log_;
};

// The longest gap between consecutive render events from `first` to `last`
// (indices into the log), with the CPU the process used in it and, to tell a
// pause of the machine from work of the game's, the median CPU of the ten
// gaps on either side of it; and the gap in which the process used the most
// CPU (work of the game's, or time the machine took from it and counted as
// the process's).
void longest_gap(const char* what, const std::vector<RenderNote>& log, std::size_t first,
                 std::size_t last) {
  if (last <= first || last >= log.size()) return;
  std::size_t worst = first + 1;
  for (std::size_t i = first + 1; i <= last; ++i) {
    if (log[i].at - log[i - 1].at > log[worst].at - log[worst - 1].at) worst = i;
  }
  std::vector<double> around;
  constexpr std::size_t NEIGHBOURS = 10;
  for (std::size_t i = worst > NEIGHBOURS + 1 ? worst - NEIGHBOURS : 1;
       i < std::min(log.size(), worst + NEIGHBOURS + 1); ++i) {
    if (i != worst) around.push_back(log[i].cpu - log[i - 1].cpu);
  }
  std::size_t busiest = first + 1;
  for (std::size_t i = first + 1; i <= last; ++i) {
    if (log[i].cpu - log[i - 1].cpu > log[busiest].cpu - log[busiest - 1].cpu) busiest = i;
  }
  std::printf("busiest frame gap, %s: %.1f ms of CPU in %.1f ms, in the %s\n", what,
              (log[busiest].cpu - log[busiest - 1].cpu) * 1e3,
              seconds(log[busiest].at - log[busiest - 1].at) * 1e3,
              stage_name(log[busiest].stage).c_str());
  std::sort(around.begin(), around.end());
  const double median = around.empty() ? 0.0 : around[around.size() / 2];
  std::printf(
      "longest frame gap, %s: %.1f ms, from a frame of the %s to one of the %s (render event %zu"
      " of the run); CPU in it %.1f ms (median of its neighbours %.1f ms)\n",
      what, seconds(log[worst].at - log[worst - 1].at) * 1e3,
      stage_name(log[worst - 1].stage).c_str(), stage_name(log[worst].stage).c_str(), worst + 1,
      (log[worst].cpu - log[worst - 1].cpu) * 1e3, median * 1e3);
}

// Updates and frames in every whole second from the first update; frame slots
// with no frame; updates beyond the two expected between two frames.
void pacing(const char* what, const std::vector<LoopTime>& update_times,
            const std::vector<LoopTime>& render_times) {
  if (update_times.empty() || render_times.empty()) return;
  const LoopTime origin = update_times.front();
  const LoopTime end = std::max(update_times.back(), render_times.back());
  const auto whole_seconds = static_cast<std::size_t>(seconds(end - origin));
  if (whole_seconds == 0) return;
  std::vector<int> updates(whole_seconds, 0), renders(whole_seconds, 0);
  for (LoopTime t : update_times) {
    const auto s = static_cast<std::size_t>(seconds(t - origin));
    if (s < whole_seconds) ++updates[s];
  }
  for (LoopTime t : render_times) {
    const auto s = static_cast<std::size_t>(seconds(t - origin));
    if (s < whole_seconds) ++renders[s];
  }
  const auto [umin, umax] = std::minmax_element(updates.begin(), updates.end());
  const auto [rmin, rmax] = std::minmax_element(renders.begin(), renders.end());
  // A frame slot with no frame: two frames further apart than one and a half slots.
  constexpr double SLOT = 1.0 / 60.0;
  long skipped = 0;
  double longest_gap = 0.0;
  for (std::size_t i = 1; i < render_times.size(); ++i) {
    const double gap = seconds(render_times[i] - render_times[i - 1]);
    longest_gap = std::max(longest_gap, gap);
    if (gap > 1.5 * SLOT) skipped += std::lround(gap / SLOT) - 1;
  }
  // Two updates per frame are expected; a third before the next frame is a double update.
  long double_updates = 0;
  std::size_t u = 0;
  for (std::size_t i = 0; i + 1 < render_times.size(); ++i) {
    while (u < update_times.size() && update_times[u] < render_times[i]) ++u;
    int between = 0;
    while (u < update_times.size() && update_times[u] < render_times[i + 1]) {
      ++between;
      ++u;
    }
    if (between > 2) double_updates += between - 2;
  }
  std::printf(
      "pacing, %s: %zu s, %zu frames; updates a second %d to %d, frames a second %d to %d;"
      " skipped frames %ld (longest gap %.1f ms); double updates %ld\n",
      what, whole_seconds, render_times.size(), *umin, *umax, *rmin, *rmax, skipped,
      longest_gap * 1e3, double_updates);
}

void Script::report() const {
  std::printf("levels finished by replay: %zu\n", levels_finished_);
  std::printf("intro to first level frame, ms: %.1f (the switching update itself: %.1f)\n",
              seconds(first_level_frame_ - switch_started_) * 1e3,
              seconds(switch_done_ - switch_started_) * 1e3);
  const auto line = [](const char* what, const Bucket& b) {
    const double per_update = b.updates ? b.update_cpu / static_cast<double>(b.updates) : 0.0;
    const double per_frame = b.renders ? b.render_cpu / static_cast<double>(b.renders) : 0.0;
    std::printf(
        "cpu %s: %.4f s/s at 120 updates and 60 frames a second (update %.3f ms, frame %.3f ms;"
        " measured %.4f s/s over %.1f s, %ld updates, %ld frames of which %ld drawn)\n",
        what, b.at_full_rate(), per_update * 1e3, per_frame * 1e3, b.ratio(), b.wall, b.updates,
        b.renders, b.shown);
  };
  line("running", running_bucket_);
  line("playing", playing_bucket_);
  line("zooming", zooming_bucket_);
  std::printf("standing on level: %zu\n", stood_on_level_ + 1);
  line("standing", standing_bucket_);

  pacing("the levels phase", update_times_, render_times_);
  // Standing still: the steps from the moment it was measured.
  const auto from = [&](const std::vector<LoopTime>& times) {
    return std::vector<LoopTime>(
        std::lower_bound(times.begin(), times.end(), stand_from_), times.end());
  };
  if (stand_from_.count() != 0) pacing("standing still", from(update_times_), from(render_times_));
  std::printf("frames drawn and swapped in the levels phase: %ld\n", frames_shown_);

  std::printf("programs built at the first frame: %d; at the first update of the levels: %d\n",
              programs_at_first_frame_, programs_at_levels_);
  // The title, from its first frame; then from the intro's last frame to the
  // first frame of the level stood on.
  std::size_t title_last = 0;
  while (title_last + 1 < render_log_.size() && render_log_[title_last + 1].stage == TITLE) {
    ++title_last;
  }
  longest_gap("title", render_log_, 0, title_last);
  // The title's first render events, where the canvas warms up a piece at a time.
  constexpr std::size_t FIRST_EVENTS = 14;
  std::printf("title's render events 2 to %zu, ms of wall time / of CPU each:", FIRST_EVENTS);
  for (std::size_t i = 1; i < std::min(FIRST_EVENTS, title_last + 1); ++i) {
    std::printf(" %.1f/%.1f", seconds(render_log_[i].at - render_log_[i - 1].at) * 1e3,
                (render_log_[i].cpu - render_log_[i - 1].cpu) * 1e3);
  }
  std::printf("\n");
  std::size_t intro_last = render_log_.size(), stood_first = render_log_.size();
  for (std::size_t i = 0; i < render_log_.size(); ++i) {
    if (render_log_[i].stage == INTRO) intro_last = i;
    if (stood_first == render_log_.size() &&
        render_log_[i].stage == static_cast<int>(stood_on_level_)) {
      stood_first = i;
    }
  }
  // The first frame of each phase and level, where a program or its code
  // for the driver would be made if it were not there yet.
  std::printf("first frames, ms of wall time / of CPU since the render event before:");
  for (std::size_t i = 1; i < render_log_.size(); ++i) {
    if (render_log_[i].stage == render_log_[i - 1].stage) continue;
    std::printf(" %s %.1f/%.1f", stage_name(render_log_[i].stage).c_str(),
                seconds(render_log_[i].at - render_log_[i - 1].at) * 1e3,
                (render_log_[i].cpu - render_log_[i - 1].cpu) * 1e3);
  }
  std::printf("\n");
  const std::string to_level = "intro to level " + std::to_string(stood_on_level_ + 1);
  longest_gap(to_level.c_str(), render_log_, intro_last, stood_first);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t levels = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 3;
  const double stand = argc > 2 ? std::strtod(argv[2], nullptr) : 10.0;
  Script script(levels, stand);
  try {
    Window window;
    App app;
    script.watch(app);
    app.run(window, &script);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  script.report();
  std::printf("peak memory (VmHWM), KiB: %ld\n", vm_hwm_kib());
  return 0;
}
