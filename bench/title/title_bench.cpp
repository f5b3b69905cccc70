// The title, its fade and the intro as a player meets them: the real game
// (Window, App, Game, GlCanvas) on a real window, keys pushed through SDL's
// event queue. Two measures, one per run:
//   cpu    process CPU (all threads, llvmpipe's included) per second of wall
//          time on the title standing still, during its fade after Enter,
//          and in the intro's first seconds; the peak resident memory
//          (VmHWM) on the title before Enter. With `fullscreen`, F11 first
//          and the measures start once the drawable fills the screen.
//   enter  the wall time from Enter pushed on the title to the first frame
//          on screen that shows the intro's first line, and the game time
//          (updates) between them.
//   switch F11 on the title: the wall time to the first frame on screen that
//          draws the title from its sharper set, and the gaps between the
//          frames shown meanwhile and in the half second after (a frame held
//          up by the new set's making would show as a long gap). Needs a
//          window manager and a screen larger than the window.
// Prints "name: value" lines on stdout. Run it from the source directory
// (it reads assets/), with a display.
// Usage: title_bench cpu [fullscreen] | title_bench enter | title_bench switch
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
#include "game/phase.h"
#include "platform/window.h"
#include "platform/window_loop.h"
#include "pushed_events.h"

namespace {

constexpr double SETTLE_SECONDS = 2.0;  // after the first frame (or fullscreen) before measuring
constexpr double TITLE_SECONDS = 5.0;   // the title standing still, measured
constexpr double INTRO_SECONDS = 4.0;   // the intro's first seconds: a gap, then its first line
constexpr double ENTER_AFTER_SECONDS = 1.0;  // the title on screen before Enter, for `enter`
constexpr int ENTER_HELD_UPDATES = 6;        // Enter goes up after these updates
constexpr double NANOS = 1e9;

double seconds(LoopTime t) { return static_cast<double>(t.count()) / NANOS; }

double process_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / NANOS;
}

long vm_hwm_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

const IntroPhase* intro_of(const Game& game) { return std::get_if<IntroPhase>(&game.phase->value); }

enum class Stage { Starting, Settling, Title, Fade, Intro, Done };

// CPU and wall time of one stage.
struct Span {
  double cpu = 0.0;
  double wall = 0.0;
  long frames = 0;  // drawn and shown
  double per_second() const { return wall > 0.0 ? cpu / wall : 0.0; }
};

class Script : public RunObserver {
 public:
  Script(Window& window, bool enter_only, bool fullscreen)
      : window_(window), enter_only_(enter_only), fullscreen_(fullscreen) {}

  void updated(const Game& game, LoopTime) override {
    account();
    ++updates_;
    if (enter_pushed_ && updates_ == enter_update_ + ENTER_HELD_UPDATES) push_key(SDLK_RETURN, false);
    const double now = seconds(monotonic_now());
    switch (stage_) {
      case Stage::Starting:
        if (!shown_) break;
        if (fullscreen_ && !fullscreen_asked_) {
          fullscreen_asked_ = true;
          push_key(SDLK_F11, true);
          push_key(SDLK_F11, false);
        }
        if (fullscreen_ && !fills_screen()) break;
        begin(Stage::Settling, now);
        break;
      case Stage::Settling:
        if (now - since_ < (enter_only_ ? ENTER_AFTER_SECONDS : SETTLE_SECONDS)) break;
        if (enter_only_) {
          press_enter(now);
          begin(Stage::Fade, now);
        } else {
          begin(Stage::Title, now);
        }
        break;
      case Stage::Title:
        if (now - since_ < TITLE_SECONDS) break;
        peak_at_title_kib_ = vm_hwm_kib();
        press_enter(now);
        begin(Stage::Fade, now);
        break;
      case Stage::Fade:
        if (intro_of(game) != nullptr) begin(Stage::Intro, now);
        break;
      case Stage::Intro:
        if (enter_only_ ? first_line_shown_ >= 0.0 : now - since_ >= INTRO_SECONDS) {
          begin(Stage::Done, now);
          push_quit();
        }
        break;
      case Stage::Done:
        break;
    }
  }

  void rendered(const Game& game, LoopTime, bool shown) override {
    account();
    if (!shown) return;
    ++spans_[static_cast<int>(stage_)].frames;
    shown_ = true;
    const IntroPhase* intro = intro_of(game);
    if (intro != nullptr && intro->line_visible && first_line_shown_ < 0.0) {
      first_line_shown_ = seconds(monotonic_now());
      first_line_update_ = updates_;
    }
  }

  void report() const {
    if (enter_only_) {
      if (first_line_shown_ < 0.0) {
        std::printf("the intro's first line was never shown\n");
        return;
      }
      std::printf("enter to first line: %.1f ms\n", (first_line_shown_ - enter_at_) * 1e3);
      std::printf("enter to first line, game time: %.3f s (%ld updates)\n",
                  static_cast<double>(first_line_update_ - enter_update_) / 120.0,
                  first_line_update_ - enter_update_);
      return;
    }
    const PixelSize drawable = window_.drawable_size();
    std::printf("drawable: %dx%d\n", drawable.width, drawable.height);
    const char* names[] = {"title", "fade", "intro"};
    const Span* spans[] = {&spans_[static_cast<int>(Stage::Title)],
                           &spans_[static_cast<int>(Stage::Fade)],
                           &spans_[static_cast<int>(Stage::Intro)]};
    for (int i = 0; i < 3; ++i) {
      std::printf("cpu %s: %.4f s/s over %.2f s, %ld frames shown\n", names[i],
                  spans[i]->per_second(), spans[i]->wall, spans[i]->frames);
    }
    std::printf("peak memory at the title: %ld KiB\n", peak_at_title_kib_);
  }

 private:
  bool fills_screen() const {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    const PixelSize drawable = window_.drawable_size();
    return drawable.width == mode.w && drawable.height == mode.h;
  }

  void press_enter(double now) {
    push_key(SDLK_RETURN, true);
    enter_pushed_ = true;
    enter_update_ = updates_;
    enter_at_ = now;
  }

  void begin(Stage stage, double now) {
    stage_ = stage;
    since_ = now;
  }

  // The CPU and wall time since the last step go to the stage the game was in.
  void account() {
    const double cpu = process_cpu_seconds();
    const double wall = seconds(monotonic_now());
    if (last_wall_ > 0.0) {
      Span& span = spans_[static_cast<int>(stage_)];
      span.cpu += cpu - last_cpu_;
      span.wall += wall - last_wall_;
    }
    last_cpu_ = cpu;
    last_wall_ = wall;
  }

  Window& window_;
  bool enter_only_;
  bool fullscreen_;
  bool fullscreen_asked_ = false;
  bool shown_ = false;
  Stage stage_ = Stage::Starting;
  double since_ = 0.0;
  long updates_ = 0;
  bool enter_pushed_ = false;
  long enter_update_ = 0;
  double enter_at_ = 0.0;
  double first_line_shown_ = -1.0;
  long first_line_update_ = 0;
  long peak_at_title_kib_ = -1;
  double last_cpu_ = 0.0;
  double last_wall_ = 0.0;
  Span spans_[static_cast<int>(Stage::Done) + 1];
};

constexpr double SWITCH_AFTER_SECONDS = 1.0;  // the title on screen before F11
constexpr double WATCH_AFTER_SECONDS = 0.5;   // frame gaps watched after the sharper set shows
constexpr double GIVE_UP_SECONDS = 30.0;

// F11 on the title; when the title is first drawn from a sharper set, and the
// gaps between frames shown from F11 until half a second after that.
class SwitchScript : public RunObserver {
 public:
  void updated(const Game&, LoopTime) override {
    const double now = seconds(monotonic_now());
    if (first_frame_ < 0.0 || switched_at_ >= 0.0 || now - first_frame_ < SWITCH_AFTER_SECONDS) {
      if (switched_at_ >= 0.0 && now - switched_at_ > GIVE_UP_SECONDS) push_quit();
      return;
    }
    switched_at_ = now;
    push_key(SDLK_F11, true);
    push_key(SDLK_F11, false);
  }

  void rendered(const Game& game, LoopTime, bool shown) override {
    if (!shown) return;
    const double now = seconds(monotonic_now());
    if (first_frame_ < 0.0) first_frame_ = now;
    if (switched_at_ < 0.0) return;
    if (last_frame_ >= switched_at_) gaps_.push_back(now - last_frame_);
    last_frame_ = now;
    const auto* title = std::get_if<TitlePhase>(&game.phase->value);
    if (sharp_at_ < 0.0 && title != nullptr && title->title_image.density() > 1) {
      sharp_at_ = now;
      density_ = title->title_image.density();
    }
    if (sharp_at_ >= 0.0 && now - sharp_at_ > WATCH_AFTER_SECONDS) push_quit();
  }

  void report() const {
    if (sharp_at_ < 0.0) {
      std::printf("the title was never drawn from a sharper set\n");
      return;
    }
    std::vector<double> gaps = gaps_;
    std::sort(gaps.begin(), gaps.end());
    std::printf("F11 to the sharper set on screen: %.1f ms (set of %d)\n",
                (sharp_at_ - switched_at_) * 1e3, density_);
    std::printf("frames shown meanwhile and half a second after: %zu, gaps median %.1f ms, longest %.1f ms\n",
                gaps.size() + 1, gaps.empty() ? 0.0 : gaps[gaps.size() / 2] * 1e3,
                gaps.empty() ? 0.0 : gaps.back() * 1e3);
  }

 private:
  double first_frame_ = -1.0;
  double switched_at_ = -1.0;
  double last_frame_ = -1.0;
  double sharp_at_ = -1.0;
  int density_ = 1;
  std::vector<double> gaps_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool fullscreen = argc > 2 && std::string(argv[2]) == "fullscreen";
  if ((mode != "cpu" && mode != "enter" && mode != "switch") || (argc > 2 && !fullscreen) ||
      argc > 3) {
    std::fprintf(stderr, "usage: title_bench cpu [fullscreen] | title_bench enter | title_bench switch\n");
    return 2;
  }
  try {
    Window window;
    App app;
    if (mode == "switch") {
      SwitchScript script;
      app.run(window, &script);
      script.report();
      return 0;
    }
    Script script(window, mode == "enter", fullscreen);
    app.run(window, &script);
    script.report();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
