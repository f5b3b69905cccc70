#include "platform/window.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/fatal.h"
#include "drawing/image.h"
#include "drawing/image_shrink.h"
#include "platform/quiet_stderr.h"
#ifdef __EMSCRIPTEN__
#include "platform/srgb_target.h"
#endif

namespace {

// Asks for the context and framebuffer the game draws on. Everything is 2D and
// drawn in order, so no depth or stencil buffer is needed.
void request_context(bool srgb) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, GL_VERSION_MAJOR);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, GL_VERSION_MINOR);
#ifdef __EMSCRIPTEN__
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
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
  Image image;
  std::string error;
  if (!read_png(ICON_FILE, image, error)) return;
  Image icon = shrink_to_fit(image, MAX_ICON_SIDE);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

#ifdef __EMSCRIPTEN__
// In the browser: no sRGB canvas exists (the window draws through an sRGB
// target instead), and the canvas takes the size the page gives it.
constexpr bool SRGB_FRAMEBUFFERS[] = {false};
constexpr Uint32 WINDOW_FLAGS = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
#else
// With the sRGB request first, then without it: some systems have no such framebuffer.
constexpr bool SRGB_FRAMEBUFFERS[] = {true, false};
constexpr Uint32 WINDOW_FLAGS = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
// The usable area of the display that holds `window` (without panels), or of
// the first display before there is a window; false if SDL cannot tell.
bool usable_area(SDL_Window* window, SDL_Rect& area) {
  const int display = window != nullptr ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0;
  return SDL_GetDisplayUsableBounds(display, &area) == 0 && area.w > 0 && area.h > 0;
}

// The side of the largest square window, at most WINDOW_SIZE, that the usable
// area holds with the window's decorations (none known before the window exists).
int fitting_side(const SDL_Rect& area, int top, int left, int bottom, int right) {
  const int side = std::min(area.w - left - right, area.h - top - bottom);
  return std::clamp(side, MIN_WINDOW_SIZE, WINDOW_SIZE);
}

// Fullscreen is toggled by F11 and by Alt+Enter (either Alt).
bool toggles_fullscreen(const SDL_KeyboardEvent& key) {
  return key.keysym.sym == SDLK_F11 ||
         (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0);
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

bool is_unseen(const char* driver) {
  return driver != nullptr &&
         std::any_of(std::begin(UNSEEN_VIDEO_DRIVERS), std::end(UNSEEN_VIDEO_DRIVERS),
                     [driver](const char* unseen) { return SDL_strcmp(driver, unseen) == 0; });
}

bool unseen_without_asking(const char* driver) {
  return !set_in_environment("SDL_VIDEODRIVER") && is_unseen(driver);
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
  // A screen too small for the whole window gets the largest square that fits.
  SDL_Rect area{};
  // The drivers that show nothing have no screen to fit (the offscreen one
  // makes up a 1024 x 768 display): their window stays 800 x 800.
  const bool shown = !is_unseen(SDL_GetCurrentVideoDriver());
  const bool area_known = shown && usable_area(nullptr, area);
  const int side = area_known ? fitting_side(area, 0, 0, 0, 0) : WINDOW_SIZE;
  std::string error;
  for (bool srgb : SRGB_FRAMEBUFFERS) {
    request_context(srgb);
    window_ = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               side, side, WINDOW_FLAGS);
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
  if (shown) fit_decorations();
  // Vertical sync off: the event loop caps the frame rate. Some systems refuse; that is fine.
  SDL_GL_SetSwapInterval(0);
  set_icon(window_);
#ifdef __EMSCRIPTEN__
  target_ = std::make_unique<SrgbTarget>();
  const PixelSize drawable = drawable_size();
  target_->resize(drawable.width, drawable.height);
#endif
  // Controllers already plugged in are reported as added by the first poll.
  // Without the subsystem the game is played with the keyboard alone.
  controllers_started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Window::~Window() {
#ifdef __EMSCRIPTEN__
  target_.reset();
#endif
  gamepads_.close_all();
  if (controllers_started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last one out shuts SDL down (the sound system may have done it already).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Window::fit_decorations() {
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_Rect area{};
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
      !usable_area(window_, area)) {
    return;  // nothing more is known than at its creation
  }
  const int side = fitting_side(area, top, left, bottom, right);
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (side >= width && side >= height) return;
  SDL_SetWindowSize(window_, side, side);
  SDL_SetWindowPosition(window_, area.x + left + (area.w - left - right - side) / 2,
                        area.y + top + (area.h - top - bottom - side) / 2);
}

void Window::toggle_fullscreen() {
  const bool on = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0;
  // Desktop fullscreen: the window covers the screen as it is, no mode change.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
  damaged_ = true;
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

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
#ifdef __EMSCRIPTEN__
            target_->resize(drawable_size().width, drawable_size().height);
#endif
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE) {
          // A page cannot quit its tab: there Escape is left to the browser,
          // which leaves fullscreen with it.
#ifndef __EMSCRIPTEN__
          if (e.type == SDL_KEYDOWN) should_close_ = true;
#endif
          break;
        }
        // The fullscreen keys never reach the game: F11 is no game key, and
        // an Enter that went down with Alt comes up unseen too, while an
        // Enter that the game saw go down is seen coming up, Alt or not.
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && toggles_fullscreen(e.key)) {
          if (e.key.keysym.sym == SDLK_RETURN) return_toggled_ = true;
          toggle_fullscreen();
          break;
        }
        if (e.key.keysym.sym == SDLK_F11 ||
            (e.key.keysym.sym == SDLK_RETURN && return_toggled_)) {
          if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_RETURN) return_toggled_ = false;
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

#ifdef __EMSCRIPTEN__
// The browser shows the canvas once the step that drew it returns.
void Window::swap() { target_->present(); }
#else
void Window::swap() { SDL_GL_SwapWindow(window_); }
#endif
