#include "platform/window.h"

#include <string>

#include "core/fatal.h"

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

}  // namespace

Window::Window() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    fatal(std::string("Could not open the window: ") + SDL_GetError());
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
}

Window::~Window() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last one out shuts SDL down (the sound system may have done it already).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool Window::poll_key_event(KeyEvent& event) {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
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
        event = KeyEvent{e.key.keysym.sym, e.type == SDL_KEYDOWN};
        return true;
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
