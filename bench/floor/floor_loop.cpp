// The CPU floor for the title-screen benchmark: the least a program can do to
// keep an 800x800 OpenGL 3.2 window on screen at 60 frames a second. It asks
// for the same window and context as the game, then polls events, clears to
// grey and swaps once per frame, sleeping to an absolute CLOCK_MONOTONIC
// deadline in between. Escape or the close button ends it. Not part of the game.
// Usage: floor_loop [FILE]: with FILE, the wall-clock time of the first swap is
// written there, as bench/first_frame does for the game.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

constexpr int WINDOW_SIZE = 800;
constexpr long FRAME_NANOS = 1'000'000'000 / 60;
constexpr float GREY_LINEAR = 0.0802f;  // sRGB 0.314 in linear light

void add_nanos(timespec& t, long nanos) {
  t.tv_nsec += nanos;
  while (t.tv_nsec >= 1'000'000'000) {
    t.tv_nsec -= 1'000'000'000;
    ++t.tv_sec;
  }
}

// The wall-clock time of the first swap, in nanoseconds since the epoch, to `path`.
void note_first_frame(const char* path) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  if (std::FILE* file = std::fopen(path, "w")) {
    std::fprintf(file, "%lld%09ld\n", static_cast<long long>(ts.tv_sec), ts.tv_nsec);
    std::fclose(file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* first_frame_file = argc > 1 ? argv[1] : nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor_loop: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 1);
  SDL_Window* window = SDL_CreateWindow("Glimmerwell floor", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, WINDOW_SIZE, WINDOW_SIZE,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) {
    std::fprintf(stderr, "floor_loop: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  glEnable(GL_FRAMEBUFFER_SRGB);

  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  for (bool running = true, first = true; running; first = false) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) {
        running = false;
      }
    }
    glClearColor(GREY_LINEAR, GREY_LINEAR, GREY_LINEAR, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    if (first && first_frame_file != nullptr) note_first_frame(first_frame_file);
    add_nanos(deadline, FRAME_NANOS);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
