// The CPU floor for the benchmarks: the least a program can do to keep an
// 800x800 OpenGL 3.2 window on screen at 60 frames a second. It asks for the
// same window and context as the game, then polls events, clears to grey and
// swaps once per frame, sleeping to an absolute CLOCK_MONOTONIC deadline in
// between. Escape or the close button ends it. Not part of the game.
// Usage: floor_loop [fill | texture] [fullscreen] [FILE]
// `fill` also draws one flat quad over the whole window every frame, in a
// colour that changes each frame: the fair floor for a frame in which every
// pixel changes (the levels while running or zooming). `texture` draws one
// quad over the whole window every frame from an 800 x 800 texture made in
// memory before the first frame (nothing is read from disk), sampled
// bilinearly from an sRGB texture and blended, as the game draws an image:
// the floor for a first frame that shows a full-window image. `fullscreen`
// switches the window to desktop fullscreen before the first frame (it
// needs a window manager). With FILE, the wall-clock time of the first swap
// is written there, as bench/first_frame does for the game.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int WINDOW_SIZE = 800;
constexpr long FRAME_NANOS = 1'000'000'000 / 60;
constexpr float GREY_LINEAR = 0.0802f;  // sRGB 0.314 in linear light
constexpr int FILL_COLOURS = 64;        // frames before the fill's colour repeats

// Two triangles over the whole window, from the vertex number alone.
constexpr const char* FILL_VERTEX_SHADER = R"(#version 150 core
out vec2 uv;
void main() {
  vec2 corner = vec2(float(gl_VertexID == 1 || gl_VertexID >= 4), float(gl_VertexID >= 2 && gl_VertexID <= 4));
  uv = vec2(corner.x, 1.0 - corner.y);
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
constexpr const char* FILL_FRAGMENT_SHADER = R"(#version 150 core
uniform vec4 colour;
out vec4 out_colour;
void main() { out_colour = colour; }
)";
constexpr const char* TEXTURE_FRAGMENT_SHADER = R"(#version 150 core
in vec2 uv;
uniform sampler2D tex;
out vec4 out_colour;
void main() { out_colour = texture(tex, uv); }
)";
constexpr int TEXTURE_SIZE = 800;  // pixels a side

GLuint compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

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

// An 800 x 800 sRGB texture of soft diagonal bands, half of it transparent,
// made in memory and bound to texture unit 0.
void make_texture() {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(TEXTURE_SIZE) * TEXTURE_SIZE * 4);
  for (int y = 0; y < TEXTURE_SIZE; ++y) {
    for (int x = 0; x < TEXTURE_SIZE; ++x) {
      unsigned char* p = &rgba[(static_cast<std::size_t>(y) * TEXTURE_SIZE + x) * 4];
      p[0] = static_cast<unsigned char>((x + y) % 256);
      p[1] = static_cast<unsigned char>(x % 256);
      p[2] = static_cast<unsigned char>(y % 256);
      p[3] = ((x + y) / 100) % 2 == 0 ? 255 : 0;
    }
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, TEXTURE_SIZE, TEXTURE_SIZE, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, rgba.data());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  const auto option = [&](const char* word) {
    const bool given = arg < argc && std::string(argv[arg]) == word;
    if (given) ++arg;
    return given;
  };
  const bool fill = option("fill");
  const bool textured = !fill && option("texture");
  const bool fullscreen = option("fullscreen");
  const char* first_frame_file = arg < argc ? argv[arg] : nullptr;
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
  if (fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  glEnable(GL_FRAMEBUFFER_SRGB);
  GLuint program = 0, vertex_array = 0;
  GLint colour_uniform = -1;
  if (fill || textured) {
    program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, FILL_VERTEX_SHADER));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER,
                                    textured ? TEXTURE_FRAGMENT_SHADER : FILL_FRAGMENT_SHADER));
    glBindFragDataLocation(program, 0, "out_colour");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
      std::fprintf(stderr, "floor_loop: the fill shader did not build\n");
      return 1;
    }
    colour_uniform = glGetUniformLocation(program, "colour");
    glGenVertexArrays(1, &vertex_array);
    glBindVertexArray(vertex_array);
    glUseProgram(program);
    if (textured) {
      glUniform1i(glGetUniformLocation(program, "tex"), 0);
      make_texture();
    }
  }

  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  long frame = 0;
  for (bool running = true, first = true; running; first = false, ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) {
        running = false;
      }
    }
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(GREY_LINEAR, GREY_LINEAR, GREY_LINEAR, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (fill) {
      const float shade = static_cast<float>(frame % FILL_COLOURS) / FILL_COLOURS;
      glUniform4f(colour_uniform, shade, 0.5f, 1.0f - shade, 1.0f);
    }
    if (fill || textured) glDrawArrays(GL_TRIANGLES, 0, 6);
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
