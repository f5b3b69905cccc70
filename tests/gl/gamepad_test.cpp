// Game controllers through the real SDL event path: SDL's virtual joysticks
// (no hardware) plugged into the game's own window and App, whose real event
// loop runs while an observer works the controls between updates. Each case
// plays the same moments twice, once with a controller and once with the
// keyboard (key events pushed into SDL's queue), and the two runs must leave
// the game in the same state after every update.
#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "app.h"
#include "platform/window.h"
#include "pushed_events.h"
#include "../support/cycle_driver.h"
#include "../support/readable_name.h"

namespace {

constexpr Sint16 FULL_TRAVEL = 32767;
constexpr Sint16 travel(double fraction) { return static_cast<Sint16>(fraction * FULL_TRAVEL + 0.5); }

// Something done to the controls after `update` updates of the loop (0: before the first).
struct Action {
  enum Kind { Key, Button, Axis, Plug, Unplug } kind;
  long update;
  int pad = 0;      // which virtual controller, in the order they were plugged in
  int control = 0;  // SDL key code, controller button or axis
  int value = 0;    // 1 down, 0 up; or the axis position
};

Action key(long update, SDL_Keycode code, bool down) { return {Action::Key, update, 0, code, down}; }
Action button(long update, int pad, SDL_GameControllerButton b, bool down) {
  return {Action::Button, update, pad, b, down};
}
Action stick_x(long update, int pad, Sint16 value) {
  return {Action::Axis, update, pad, SDL_CONTROLLER_AXIS_LEFTX, value};
}
Action plug(long update) { return {Action::Plug, update}; }
Action unplug(long update, int pad) { return {Action::Unplug, update, pad}; }

// What one update left.
struct Snapshot {
  int phase = 0;             // index in the phase variant
  bool title_started = false;
  bool fade_active = false;
  PolarPoint player;         // in the levels
  std::size_t gamepads = 0;  // controllers the window has open
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
  return os << "phase " << s.phase << (s.title_started ? " started" : "")
            << (s.fade_active ? " fading" : "") << " player (" << s.player.r << ", " << s.player.p
            << ") " << s.gamepads << " gamepads";
}

// Virtual controllers with every standard button and axis; SDL maps them as game controllers.
class VirtualPads {
 public:
  ~VirtualPads() {
    for (SDL_Joystick* pad : pads_) SDL_JoystickClose(pad);
    // Detached from the last: a detach renumbers the devices after it.
    for (std::size_t i = attached_.size(); i-- > 0;)
      if (attached_[i]) SDL_JoystickDetachVirtual(device_index(i));
  }
  void plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Glimmerwell test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);  // the test's own handle to work it
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    pads_.push_back(pad);
    attached_.push_back(true);
  }
  void unplug(int pad) {
    SDL_JoystickDetachVirtual(device_index(static_cast<std::size_t>(pad)));
    attached_[static_cast<std::size_t>(pad)] = false;
  }
  SDL_Joystick* operator[](int pad) const { return pads_.at(static_cast<std::size_t>(pad)); }

 private:
  // The device index of the pad-th plugged controller now.
  int device_index(std::size_t pad) const {
    int index = 0;
    for (std::size_t i = 0; i < pad; ++i) index += attached_[i] ? 1 : 0;
    return index;
  }
  std::vector<SDL_Joystick*> pads_;
  std::vector<bool> attached_;
};

enum class Start { Title, Level1 };

// Records every update and does the actions due after it; ends the loop after `updates`.
class Script : public RunObserver {
 public:
  Script(const Window& window, VirtualPads& pads, const std::vector<Action>& actions, long updates)
      : window_(window), pads_(pads), actions_(actions), updates_(updates) {}

  void act(long update) {
    for (const Action& a : actions_) {
      if (a.update != update) continue;
      switch (a.kind) {
        case Action::Key:
          push_key(a.control, a.value != 0);
          break;
        case Action::Button:
          SDL_JoystickSetVirtualButton(pads_[a.pad], a.control, static_cast<Uint8>(a.value));
          break;
        case Action::Axis:
          SDL_JoystickSetVirtualAxis(pads_[a.pad], a.control, static_cast<Sint16>(a.value));
          break;
        case Action::Plug:
          pads_.plug();
          break;
        case Action::Unplug:
          pads_.unplug(a.pad);
          break;
      }
    }
  }

  void updated(const Game& game, LoopTime) override {
    Snapshot s;
    s.phase = static_cast<int>(game.phase->value.index());
    if (const auto* title = std::get_if<TitlePhase>(&game.phase->value)) s.title_started = title->started;
    if (const auto* levels = std::get_if<LevelsPhase>(&game.phase->value)) s.player = levels->player.position;
    s.fade_active = game.fade.active;
    s.gamepads = window_.gamepad_count();
    snapshots.push_back(s);
    const auto done = static_cast<long>(snapshots.size());
    act(done);
    if (done == updates_) push_quit();
  }
  void rendered(const Game&, LoopTime, bool) override {}

  std::vector<Snapshot> snapshots;

 private:
  const Window& window_;
  VirtualPads& pads_;
  const std::vector<Action>& actions_;
  long updates_;
};

// A fresh window and game brought to `start` without the loop, then `updates`
// updates of the real event loop under `actions`.
std::vector<Snapshot> play(Start start, const std::vector<Action>& actions, long updates) {
  // The offscreen driver's window never has the keyboard focus, and SDL drops
  // controller input to an application without focus unless told otherwise.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  Window window;
  std::vector<Snapshot> snapshots;
  {
    VirtualPads pads;
    App app;
    app.start();
    if (start == Start::Level1) {
      CycleDriver driver(app.game(), app.keys(), app.resources());
      while (!driver.in_levels() && driver.updates() < 120 * 60) driver.step();
      EXPECT_TRUE(driver.in_levels());
    }
    Script script(window, pads, actions, updates);
    script.act(0);
    app.loop(window, &script);
    app.stop();
    snapshots = std::move(script.snapshots);
  }
  return snapshots;
}

// ---------------------------------------------------------------------------
// On the title

struct TitleCase {
  const char* name;
  SDL_GameControllerButton button;
  bool starts;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << c.name << (c.starts ? " begins the fade" : " does nothing");
}

class OnTheTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(OnTheTitle, AControllerButton) {
  const TitleCase& c = GetParam();
  const auto run = play(Start::Title, {plug(0), button(3, 0, c.button, true), button(10, 0, c.button, false)}, 20);
  ASSERT_EQ(run.size(), 20u);
  EXPECT_EQ(run[0].gamepads, 1u);  // opened as it came, before the first update
  EXPECT_FALSE(run[2].title_started) << "before the press";
  EXPECT_EQ(run.back().title_started, c.starts);
  EXPECT_EQ(run.back().fade_active, c.starts);
  if (c.starts) {
    EXPECT_TRUE(run[3].title_started) << "the update right after the press";
  }
}

INSTANTIATE_TEST_SUITE_P(Gamepad, OnTheTitle,
                         testing::Values(TitleCase{"Start", SDL_CONTROLLER_BUTTON_START, true},
                                         TitleCase{"the south button", SDL_CONTROLLER_BUTTON_A, true},
                                         TitleCase{"the d-pad's right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false}),
    ReadableName());

// ---------------------------------------------------------------------------
// In level 1, against the keyboard

enum class Motion { Still, Runs, RunsAndJumps };

struct LevelCase {
  const char* name;
  std::vector<Action> pad;
  std::vector<Action> keyboard;
  long updates;
  Motion motion;  // what the keyboard run shows, so the comparison is not of two idle runs
  std::size_t gamepads;  // open at the end
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class InLevelOne : public testing::TestWithParam<LevelCase> {};

TEST_P(InLevelOne, AControllerPlaysAsTheKeyboardDoes) {
  const LevelCase& c = GetParam();
  const auto by_keyboard = play(Start::Level1, c.keyboard, c.updates);
  const auto by_pad = play(Start::Level1, c.pad, c.updates);
  ASSERT_EQ(by_keyboard.size(), static_cast<std::size_t>(c.updates));
  ASSERT_EQ(by_pad.size(), by_keyboard.size());
  for (std::size_t i = 0; i < by_pad.size(); ++i) {
    Snapshot pad = by_pad[i];
    pad.gamepads = 0;  // the keyboard run has none
    ASSERT_EQ(pad, by_keyboard[i]) << "after update " << i + 1;
  }
  EXPECT_EQ(by_pad.back().gamepads, c.gamepads);

  const PolarPoint first = by_keyboard.front().player, last = by_keyboard.back().player;
  float highest = first.r;
  for (const Snapshot& s : by_keyboard) highest = std::max(highest, s.player.r);
  EXPECT_EQ(last.p > first.p + 1.0f, c.motion != Motion::Still) << "ran right";
  EXPECT_EQ(highest > first.r + 1.0f, c.motion == Motion::RunsAndJumps) << "jumped";
}

const Sint16 AT_40 = travel(0.4), AT_60 = travel(0.6), AT_70 = travel(0.7);
constexpr auto RIGHT = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
constexpr auto SOUTH = SDL_CONTROLLER_BUTTON_A;

INSTANTIATE_TEST_SUITE_P(
    Gamepad, InLevelOne,
    testing::Values(
        LevelCase{"the d-pad's right then the south button run and jump as Right and Space",
                  {plug(0), button(5, 0, RIGHT, true), button(30, 0, SOUTH, true),
                   button(60, 0, SOUTH, false), button(90, 0, RIGHT, false)},
                  {key(5, SDLK_RIGHT, true), key(30, SDLK_SPACE, true), key(60, SDLK_SPACE, false),
                   key(90, SDLK_RIGHT, false)},
                  150, Motion::RunsAndJumps, 1},
        LevelCase{"the stick at rest does nothing", {plug(0), stick_x(5, 0, 0)}, {}, 60,
                  Motion::Still, 1},
        LevelCase{"the stick at 40 percent of its travel does nothing",
                  {plug(0), stick_x(5, 0, AT_40), stick_x(40, 0, 0)}, {}, 60, Motion::Still, 1},
        LevelCase{"the stick at 60 percent of its travel runs as Right does",
                  {plug(0), stick_x(5, 0, AT_60), stick_x(40, 0, 0)},
                  {key(5, SDLK_RIGHT, true), key(40, SDLK_RIGHT, false)}, 60, Motion::Runs, 1},
        LevelCase{"a controller plugged in with its stick pushed runs at once, as Right held does",
                  {plug(0), stick_x(0, 0, AT_70), stick_x(40, 0, 0)},
                  {key(0, SDLK_RIGHT, true), key(40, SDLK_RIGHT, false)}, 60, Motion::Runs, 1},
        LevelCase{"a controller plugged in with the d-pad's right down runs at once, as Right held does",
                  {plug(0), button(0, 0, RIGHT, true), button(40, 0, RIGHT, false)},
                  {key(0, SDLK_RIGHT, true), key(40, SDLK_RIGHT, false)}, 60, Motion::Runs, 1},
        LevelCase{"unplugging while Right is held stops the player as letting go of Right does",
                  {plug(0), button(5, 0, RIGHT, true), unplug(40, 0)},
                  {key(5, SDLK_RIGHT, true), key(40, SDLK_RIGHT, false)}, 80, Motion::Runs, 0},
        LevelCase{"two controllers at once, the second plugged in during play, hold keys together",
                  {plug(0), button(5, 0, RIGHT, true), plug(20), stick_x(25, 1, AT_70),
                   button(40, 0, RIGHT, false), button(50, 1, SOUTH, true),
                   button(80, 1, SOUTH, false), stick_x(100, 1, 0)},
                  {key(5, SDLK_RIGHT, true), key(50, SDLK_SPACE, true),
                   key(80, SDLK_SPACE, false), key(100, SDLK_RIGHT, false)},
                  150, Motion::RunsAndJumps, 2}),
    ReadableName());

}  // namespace
