// The application: owns the OpenGL canvas, the font, the Game (game.h) and
// the key-state map for the whole run, and runs them on the window's event
// loop with the sound system started: it is the loop's client, and holds
// the loop's state. main() makes one Session on the heap, the window and then
// the App, destroyed in reverse. Everything that plays is in Game.
// Each render event has the game draw a FrameRecord; it reaches OpenGL and
// the screen only when it differs from the frame already shown.
#pragma once

#include <memory>
#include <vector>

#include "core/capabilities.h"
#include "core/event_loop.h"
#include "core/keys.h"
#include "drawing/frame_record.h"
#include "drawing/images_ahead.h"
#include "game/game.h"
#include "platform/frame_size.h"
#include "platform/window.h"
#include "platform/window_loop.h"

class GlCanvas;
class GlyphCache;

// Watches the running loop from outside the game: the play benchmark
// (bench/play) times every step with it and presses keys through SDL's event
// queue. The game itself runs without one; it changes nothing in play.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // After each update; `started` is when it began (CLOCK_MONOTONIC).
  virtual void updated(const Game& game, LoopTime started) = 0;
  // After each render event, and after its buffer swap when `shown`.
  virtual void rendered(const Game& game, LoopTime started, bool shown) = 0;
};

inline constexpr const char* FONT_FILE = "assets/fonts/FiraSans-Regular.ttf";  // from the working directory

// What main() has decoded ahead (images_ahead.h) before it opens the window:
// the window's icon and the images of the title's first frame.
std::vector<ImageRequest> first_frame_images();

class App final : public LoopClient {
 public:
  // Needs the window's OpenGL 3.2 context current.
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Starts the sound system, loads the font and the sounds, enters the first
  // phase and runs the event loop until the window asks to close; stops the
  // sound system on the way out, also when a fatal error ends the run.
  // `observer`, if any, sees every step. The window is lent for the run; in a
  // page the run never returns, and both must live as long as the page.
  void run(Window& window, RunObserver* observer = nullptr);

  // run() in its three steps, for tests that drive the game between them
  // through game(), keys() and resources() the way the event loop would.
  void start();               // sound system, font, sounds, the first phase entered
  void loop(Window& window, RunObserver* observer = nullptr);  // until the window asks to close
  void stop();                // stops the sound system if it runs

  const Game& game() const { return game_; }
  Game& game() { return game_; }
  KeyMap& keys() { return keys_; }
  ResourceFactory& resources();
  const GlCanvas& canvas() const;
  const GlyphCache* glyphs() const { return glyphs_.get(); }

 private:
  // The loop's client (window_loop.h).
  Window& loop_window() override { return *window_; }
  LoopState& loop_state() override { return loop_; }
  void on_key(const KeyEvent& event) override;
  void on_update(double dt) override;
  bool on_render(PixelSize drawable, PixelSize window, bool damaged) override;
  void after_render(bool shown) override;
  void on_graphics_lost() override;
  void on_graphics_restored() override;

  void update(double dt);
  bool render(PixelSize drawable, bool damaged);

  // Declared in order of need: destroyed in reverse, textures before the canvas.
  std::unique_ptr<GlCanvas> canvas_;
  std::unique_ptr<GlyphCache> glyphs_;  // null: no font, no text
  Game game_;
  KeyMap keys_;
  // The frame being drawn and the one on screen, by turns.
  FrameRecord frames_[2];
  int shown_ = 0;                      // index of the frame on screen
  bool shown_valid_ = false;           // the window shows frames_[shown_]
  std::uint64_t shown_switches_ = 0;   // game_.switches when it was drawn
  PixelSize shown_drawable_;           // the drawable it was drawn on
  // While the loop runs: its window, its state, and who watches it.
  Window* window_ = nullptr;
  LoopState loop_;
  RunObserver* observer_ = nullptr;
  LoopTime step_started_{0};  // when the step being watched began; only an observer reads it
};

// Everything the running game needs, in one object: the images of the first
// frame, decoded while the window opens (where there is a thread for it);
// the window (the App needs its context); then the App, which holds the
// loop's state. Destroyed in reverse, the App and its OpenGL objects before
// the window. main() makes it on the heap and hands it to the loop through
// the App: in a page the browser runs the loop on after main()'s stack is gone.
struct Session {
  ImagesAhead ahead{first_frame_images(), HAS_THREADS};
  Window window;
  App app;

  void run(RunObserver* observer = nullptr) { app.run(window, observer); }
};
