// The game window: an SDL2 window with a current OpenGL 3.2 core context,
// its keyboard events and close requests, its sizes and the buffer swap.
// It owns SDL's video subsystem; the sound system starts its own subsystems.
// Built once by main() before the App, destroyed after it.
#pragma once

#include <SDL.h>

#include "core/keys.h"

inline constexpr const char* WINDOW_TITLE = "Glimmerwell";
inline constexpr int WINDOW_SIZE = 800;  // logical pixels per side
inline constexpr int GL_VERSION_MAJOR = 3;
inline constexpr int GL_VERSION_MINOR = 2;

// One keyboard event: a key went down (auto-repeats included) or up.
struct KeyEvent {
  KeyCode key = 0;
  bool down = false;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

class Window {
 public:
  // Opens the window and makes its context current; fatal with SDL's error text on failure.
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Takes the next pending keyboard event, if any. Other events are consumed
  // here: Escape and the close button set should_close().
  bool poll_key_event(KeyEvent& event);
  bool should_close() const { return should_close_; }
  // True once after the window was exposed, shown, restored or resized: what
  // it showed may be gone and the next frame must be drawn in full.
  bool take_damage();

  PixelSize window_size() const;    // logical size
  PixelSize drawable_size() const;  // framebuffer pixels
  // Nothing can be seen: zero size, or minimised (where the size may stay).
  bool hidden() const;
  void swap();

  // Whether the framebuffer was asked for sRGB (false after the fallback).
  bool srgb_requested() const { return srgb_requested_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool should_close_ = false;
  bool damaged_ = true;
  bool srgb_requested_ = true;
};

static_assert(KEY_RETURN == SDLK_RETURN);
static_assert(KEY_SPACE == SDLK_SPACE);
static_assert(KEY_LEFT == SDLK_LEFT);
static_assert(KEY_RIGHT == SDLK_RIGHT);
