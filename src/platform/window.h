// The game window: an SDL2 window with a current OpenGL 3.2 core context,
// its key events and close requests, its sizes and the buffer swap. Key
// events come from the keyboard and from any game controller (gamepads.h),
// merged as GamepadKeys describes. It owns SDL's video and game controller
// subsystems; the sound system starts its own subsystems.
// Built once by main() before the App, destroyed after it.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "core/gamepad_keys.h"
#include "core/keys.h"
#include "drawing/window_units.h"  // WINDOW_SIZE
#include "platform/frame_size.h"
#include "platform/gamepads.h"

inline constexpr const char* WINDOW_TITLE = "Glimmerwell";
// The smallest window opened on a screen too small for WINDOW_SIZE.
inline constexpr int MIN_WINDOW_SIZE = 200;
#ifdef __EMSCRIPTEN__
inline constexpr int GL_VERSION_MAJOR = 3;  // OpenGL ES 3.0: WebGL 2
inline constexpr int GL_VERSION_MINOR = 0;
#else
inline constexpr int GL_VERSION_MAJOR = 3;
inline constexpr int GL_VERSION_MINOR = 2;
#endif
// The window's icon, from the working directory like the font; without it the
// window simply has none.
inline constexpr const char* ICON_FILE = "assets/icons/glimmerwell.png";

class SrgbTarget;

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
  // set should_close(); controllers are opened and closed as they come and go.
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

 private:
  bool take_pending(KeyEvent& event);
  // Shrinks the window, now that its decorations are known, if the display's
  // usable area cannot hold them with it.
  void fit_decorations();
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
  bool return_toggled_ = false;  // Enter went down with Alt and is not up yet
#ifdef __EMSCRIPTEN__
  std::unique_ptr<SrgbTarget> target_;  // what the game draws into in the browser
#endif
};

static_assert(KEY_RETURN == SDLK_RETURN);
static_assert(KEY_SPACE == SDLK_SPACE);
static_assert(KEY_LEFT == SDLK_LEFT);
static_assert(KEY_RIGHT == SDLK_RIGHT);
