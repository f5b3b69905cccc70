#include "platform/window.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "drawing/image.h"
#include "drawing/image_shrink.h"
#include "platform/quiet_stderr.h"

namespace {

// Asks for the context and framebuffer the game draws on. Everything is 2D and
// drawn in order, so no depth or stencil buffer is needed.
void request_context(bool srgb) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, GL_VERSION_MAJOR);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, GL_VERSION_MINOR);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, srgb ? 1 : 0);
}

// Desktops show window icons at 256 pixels at most, and X refuses an icon
// property beyond its request size (a 2048x2048 icon ends the program), so a
// larger icon is shrunk to this first.
constexpr int MAX_ICON_SIDE = 256;  // pixels

// The icon the desktop shows for the window; left out if its file is missing or broken.
void set_icon(SDL_Window* window) {
  SDL_RWops* file = SDL_RWFromFile(ICON_FILE, "rb");
  if (file == nullptr) return;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<Sint64>(SDL_RWsize(file), 0)));
  const bool read = SDL_RWread(file, bytes.data(), 1, bytes.size()) == bytes.size();
  SDL_RWclose(file);
  Image image;
  std::string error;
  if (!read || !decode_png(bytes.data(), bytes.size(), image, error)) return;
  Image icon = shrink_to_fit(image, MAX_ICON_SIDE);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

// SDL's video drivers that show nothing on any screen. With no display to
// reach SDL falls back to one of them, and the game would run unseen until
// killed; that counts as a window that cannot be opened, unless the user named
// the driver in SDL_VIDEODRIVER (the tests do, to draw without a display).
constexpr const char* UNSEEN_VIDEO_DRIVERS[] = {"offscreen", "dummy"};

bool set_in_environment(const char* name) {
  const char* value = SDL_getenv(name);
  return value != nullptr && *value != '\0';
}

bool unseen_without_asking(const char* driver) {
  if (driver == nullptr || set_in_environment("SDL_VIDEODRIVER")) return false;
  return std::any_of(std::begin(UNSEEN_VIDEO_DRIVERS), std::end(UNSEEN_VIDEO_DRIVERS),
                     [driver](const char* unseen) { return SDL_strcmp(driver, unseen) == 0; });
}

// Why no display could be used: none is named, or the ones named are out of reach.
std::string no_display_reason() {
  std::string named;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!set_in_environment(variable)) continue;
    named += std::string(named.empty() ? "" : ", ") + variable + "=" + SDL_getenv(variable);
  }
  if (named.empty()) return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return "no display could be reached (" + named + ")";
}

}  // namespace

Window::Window() {
  // While SDL looks for a display, the libraries it tries may print lines of
  // their own (Wayland's, without a runtime directory); a failure is reported
  // below, in one line.
  bool video_started = false;
  {
    const StderrSilenced quiet;
    video_started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!video_started) fatal(std::string("Could not open the window: ") + SDL_GetError());
  if (unseen_without_asking(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fatal("Could not open the window: " + no_display_reason());
  }
  // With the sRGB request first, then without it: some systems have no such framebuffer.
  std::string error;
  for (bool srgb : {true, false}) {
    request_context(srgb);
    window_ = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               WINDOW_SIZE, WINDOW_SIZE, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ != nullptr) {
      context_ = SDL_GL_CreateContext(window_);
      if (context_ != nullptr) {
        srgb_requested_ = srgb;
        break;
      }
      error = SDL_GetError();
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    } else {
      error = SDL_GetError();
    }
  }
  if (window_ == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fatal("Could not open the window: " + error);
  }
  // Vertical sync off: the event loop caps the frame rate. Some systems refuse; that is fine.
  SDL_GL_SetSwapInterval(0);
  set_icon(window_);
  // Controllers already plugged in are reported as added by the first poll.
  // Without the subsystem the game is played with the keyboard alone.
  controllers_started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Window::~Window() {
  gamepads_.close_all();
  if (controllers_started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last one out shuts SDL down (the sound system may have done it already).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool Window::take_pending(KeyEvent& event) {
  if (next_pending_ < pending_.size()) {
    event = pending_[next_pending_++];
    return true;
  }
  pending_.clear();
  next_pending_ = 0;
  return false;
}

bool Window::poll_key_event(KeyEvent& event) {
  // One SDL event can make several key events (a controller unplugged with
  // two buttons down); they are handed out one by one, in order.
  if (take_pending(event)) return true;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    if (gamepads_.handle(e, pad_keys_, pending_)) {
      if (take_pending(event)) return true;
      continue;
    }
    switch (e.type) {
      case SDL_QUIT:
        should_close_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            should_close_ = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            damaged_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE) {
          if (e.type == SDL_KEYDOWN) should_close_ = true;
          break;
        }
        pad_keys_.keyboard(KeyEvent{e.key.keysym.sym, e.type == SDL_KEYDOWN}, pending_);
        if (take_pending(event)) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

bool Window::take_damage() {
  const bool damaged = damaged_;
  damaged_ = false;
  return damaged;
}

PixelSize Window::window_size() const {
  PixelSize size;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  return size;
}

PixelSize Window::drawable_size() const {
  PixelSize size;
  SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
  return size;
}

bool Window::hidden() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0 || drawable_size().empty();
}

void Window::swap() { SDL_GL_SwapWindow(window_); }
