// The game window: an SDL2 window with a current OpenGL 3.2 core context (in
// a page OpenGL ES 3.0), its key events and close requests, its sizes and
// the buffer swap. Key events come from the keyboard and from any game
// controller (gamepads.h), merged as GamepadKeys describes; the keys the
// window answers itself (fullscreen, quit) are those of key_bindings.h. It
// owns SDL's video and game controller subsystems; the sound system starts
// its own subsystems. Built once by main() before the App, destroyed after it.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/capabilities.h"
#include "core/gamepad_keys.h"
#include "core/key_bindings.h"
#include "core/keys.h"
#include "drawing/window_units.h"  // WINDOW_SIZE
#include "platform/frame_size.h"
#include "platform/gamepads.h"

inline constexpr const char* WINDOW_TITLE = "Glimmerwell";
// The smallest window opened on a screen too small for WINDOW_SIZE.
inline constexpr int MIN_WINDOW_SIZE = 200;
// The window's icon, from the working directory like the font; without it the
// window simply has none.
inline constexpr const char* ICON_FILE = "assets/icons/glimmerwell.png";

class FrameOutput;

class Window {
 public:
  // Opens the window and makes its context current; fatal with SDL's error text on failure.
  // It is WINDOW_SIZE square, or on a screen whose usable area (without
  // panels and the window's decorations) cannot hold that, the largest square
  // that fits; not resizable by dragging. The drawable may have more pixels
  // than the window has logical ones (high-DPI screens).
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Takes the next pending key event, if any, from the keyboard or a game
  // controller. Other events are consumed here: Escape and the close button
  // set should_close(); the fullscreen keys switch; controllers are opened and
  // closed as they come and go; once the window manager has framed the
  // window, a window too large for the screen with its frame is made to fit.
  bool poll_key_event(KeyEvent& event);
  // What the controllers' south button and Start stand for from now on (the
  // App sets it from the current phase).
  void set_pad_mode(PadMode mode) { pad_keys_.set_mode(mode); }
  std::size_t gamepad_count() const { return gamepads_.count(); }
  bool should_close() const { return should_close_; }
  // True once after the window was exposed, shown, restored or resized: what
  // it showed may be gone and the next frame must be drawn in full.
  bool take_damage();

  // F11 and Alt+Enter switch between the window and desktop fullscreen (the
  // cursor hidden); neither key is handed out as a key event.
  bool fullscreen() const;

  PixelSize window_size() const;    // logical size
  PixelSize drawable_size() const;  // framebuffer pixels
  // Nothing can be seen: zero size, or minimised (where the size may stay).
  bool hidden() const;
  void swap();

  // Whether the framebuffer was asked for sRGB (false after the fallback).
  bool srgb_requested() const { return srgb_requested_; }

  // A page's WebGL context lost and back (window_loop.h): the GL objects that
  // take the frames to the screen are dropped, and made anew once it is back.
  void drop_frame_output();
  void make_frame_output();

 private:
  // Makes the window, `side` pixels square, with its context current, trying
  // each framebuffer the platform may have; SDL's error text on failure.
  std::string open_window(int side);
  bool take_pending(KeyEvent& event);
  // One SDL event each; true when it made key events, now in pending_.
  bool on_event(const SDL_Event& event);
  void on_window_event(const SDL_WindowEvent& event);
  bool on_key(const SDL_KeyboardEvent& key);
  // The window's own keys, answered here and never seen by the game.
  void on_quit_key(const SDL_KeyboardEvent& key);
  bool on_fullscreen_key(const SDL_KeyboardEvent& key, Command command);
  // What the window showed may be gone: the next frame is drawn in full, at
  // the drawable's size.
  void on_damage();
  // Once the window manager has told the size of the window's frame (the
  // title bar and borders, unknown while the window is being made), shrinks
  // the window if the display's usable area cannot hold the frame with it.
  void fit_frame_once();
  void toggle_fullscreen();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool controllers_started_ = false;  // SDL's game controller subsystem is ours to stop
  Gamepads gamepads_;
  GamepadKeys pad_keys_;
  std::vector<KeyEvent> pending_;  // merged key events not yet taken
  std::size_t next_pending_ = 0;
  bool should_close_ = false;
  bool damaged_ = true;
  bool srgb_requested_ = true;
  bool frame_pending_ = false;  // the window manager has not yet told its frame's size
  // Keys that went down as a fullscreen toggle and are not up yet: their
  // repeats and their coming up are the toggle's too (Enter after Alt+Enter).
  std::vector<KeyCode> toggle_keys_down_;
  std::unique_ptr<FrameOutput> output_;  // where the frames go to the screen
};

static_assert(KEY_RETURN == SDLK_RETURN);
static_assert(KEY_SPACE == SDLK_SPACE);
static_assert(KEY_LEFT == SDLK_LEFT);
static_assert(KEY_RIGHT == SDLK_RIGHT);
static_assert(KEY_ESCAPE == SDLK_ESCAPE);
static_assert(KEY_F11 == SDLK_F11);
