#include "platform/window.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>

#include "core/fatal.h"
#include "drawing/image.h"
#include "drawing/image_shrink.h"
#include "drawing/images_ahead.h"
#include "platform/frame_output.h"
#include "platform/quiet_stderr.h"

namespace {

// Asks for the context and framebuffer the game draws on. Everything is 2D and
// drawn in order, so no depth or stencil buffer is needed.
void request_context(bool srgb) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, GL_VERSION_MAJOR);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, GL_VERSION_MINOR);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      OPENGL_ES ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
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
  MipmappedImage shrunk;
  std::string error;
  if (!take_or_read_image(ICON_FILE, icon_request().prepare, shrunk, error)) return;
  Image& icon = shrunk.levels.front();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

// With the sRGB request first, then without it: some systems have no such
// framebuffer. A page has none at all (its frames go through an sRGB target).
constexpr bool SRGB_THEN_LINEAR[] = {true, false};
constexpr std::span<const bool> SRGB_REQUESTS =
    std::span<const bool>(SRGB_THEN_LINEAR).subspan(SRGB_FRAMEBUFFER ? 0 : 1);
// In a page the canvas takes the size the page gives it.
constexpr Uint32 WINDOW_FLAGS = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                                (WINDOW_SIZED_BY_HOST ? SDL_WINDOW_RESIZABLE : 0);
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

// What a keyboard event's key does, with either Alt held or not.
Command key_command(const SDL_KeyboardEvent& key) {
  return command_of(key.keysym.sym, (key.keysym.mod & KMOD_ALT) != 0);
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

// The game reads no mouse, wheel or touch. SDL is told to ignore them, so
// that in a page it leaves them to the browser: a click into a page framed by
// another site then gives it the keyboard, Ctrl and the wheel zoom.
void ignore_pointer_events() {
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
                      SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) {
    SDL_EventState(type, SDL_IGNORE);
  }
}

}  // namespace

ImageRequest icon_request() {
  return {ICON_FILE, false,
          [](Image image) { return MipmappedImage{{shrink_to_fit(image, MAX_ICON_SIDE)}}; }};
}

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
  // A screen too small for the whole window gets the largest square that fits.
  SDL_Rect area{};
  // The drivers that show nothing have no screen to fit (the offscreen one
  // makes up a 1024 x 768 display): their window stays 800 x 800.
  const bool shown = !is_unseen(SDL_GetCurrentVideoDriver());
  const bool area_known = shown && usable_area(nullptr, area);
  const int side = area_known ? fitting_side(area, 0, 0, 0, 0) : WINDOW_SIZE;
  const std::string error = open_window(side);
  if (window_ == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fatal("Could not open the window: " + error);
  }
  // The window manager frames the window once it is shown; its frame's size
  // comes with the first events.
  frame_pending_ = shown && !WINDOW_SIZED_BY_HOST;
  fit_frame_once();
  // Vertical sync off: the event loop caps the frame rate. Some systems refuse; that is fine.
  SDL_GL_SetSwapInterval(0);
  set_icon(window_);
  make_frame_output();
  ignore_pointer_events();
  // Controllers already plugged in are reported as added by the first poll.
  // Without the subsystem the game is played with the keyboard alone.
  controllers_started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

std::string Window::open_window(int side) {
  // The GL driver may print lines of its own as it starts (Mesa, when
  // XDG_CACHE_HOME names no usable directory for its shader cache, says so and
  // goes on without one): the console stays silent, and a failure is reported
  // in one line by the caller.
  const StderrSilenced quiet;
  std::string error;
  for (bool srgb : SRGB_REQUESTS) {
    request_context(srgb);
    window_ = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               side, side, WINDOW_FLAGS);
    if (window_ == nullptr) {
      error = SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ != nullptr) {
      srgb_requested_ = srgb;
      return {};
    }
    error = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  return error;
}

Window::~Window() {
  output_.reset();
  gamepads_.close_all();
  if (controllers_started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last one out shuts SDL down (the sound system may have done it already).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Window::fit_frame_once() {
  if (!frame_pending_ || fullscreen()) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    frame_pending_ = false;  // the system cannot tell: nothing more is known than at its creation
    return;
  }
  if (top == 0 && left == 0 && bottom == 0 && right == 0) return;  // not framed yet, or never
  frame_pending_ = false;
  SDL_Rect area{};
  if (!usable_area(window_, area)) return;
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
    if (on_event(e) && take_pending(event)) return true;
  }
  fit_frame_once();
  return false;
}

bool Window::on_event(const SDL_Event& event) {
  if (gamepads_.handle(event, pad_keys_, pending_)) return true;
  switch (event.type) {
    case SDL_QUIT:
      should_close_ = true;
      return false;
    case SDL_WINDOWEVENT:
      on_window_event(event.window);
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return on_key(event.key);
    default:
      return false;
  }
}

void Window::on_window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      should_close_ = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      on_damage();
      break;
    default:
      break;
  }
}

void Window::on_damage() {
  damaged_ = true;
  if (output_) output_->resize(drawable_size());  // a page's canvas may have taken a new size
}

void Window::drop_frame_output() { output_.reset(); }

void Window::make_frame_output() {
  output_ = std::make_unique<FrameOutput>(window_);
  damaged_ = true;
}

bool Window::on_key(const SDL_KeyboardEvent& key) {
  const Command command = key_command(key);
  if (command == Command::Quit) {
    on_quit_key(key);
    return false;
  }
  if (on_fullscreen_key(key, command)) return false;
  pad_keys_.keyboard(KeyEvent{key.keysym.sym, key.type == SDL_KEYDOWN}, pending_);
  return true;
}

void Window::on_quit_key(const SDL_KeyboardEvent& key) {
  // A page cannot quit its tab: there the key is left to the browser, which
  // leaves fullscreen with it.
  if (CAN_QUIT && key.type == SDL_KEYDOWN) should_close_ = true;
}

bool Window::on_fullscreen_key(const SDL_KeyboardEvent& key, Command command) {
  // The fullscreen keys never reach the game: F11 is no game key, and an
  // Enter that went down with Alt comes up unseen too, while an Enter that
  // the game saw go down is seen coming up, Alt or not.
  const KeyCode code = key.keysym.sym;
  const bool down = key.type == SDL_KEYDOWN;
  const auto toggling = std::find(toggle_keys_down_.begin(), toggle_keys_down_.end(), code);
  if (down && key.repeat == 0 && command == Command::ToggleFullscreen) {
    if (toggling == toggle_keys_down_.end()) toggle_keys_down_.push_back(code);
    toggle_fullscreen();
    return true;
  }
  if (toggling != toggle_keys_down_.end()) {
    if (!down) toggle_keys_down_.erase(toggling);
    return true;
  }
  return command_of(code, false) == Command::ToggleFullscreen;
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

void Window::swap() { output_->show(); }
