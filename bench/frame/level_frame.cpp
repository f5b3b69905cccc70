// The frame benchmark: one moving frame of level 1 (levels 2 to 4 inside it),
// drawn the way the game draws it or the straightforward way, many times over
// with the camera turning a little each frame, on the real window, GlCanvas
// and LevelsPhase. Each frame ends with glFinish, so that all of Mesa's work
// for it is done inside it.
//   game             LevelsPhase::render: each layer's mesh made once in a GL
//                    buffer, the camera and radii as uniforms
//   straightforward  draw_tiles for every layer in each pass, every triangle
//                    sent to GL as made
//   floor            the clear alone
// Prints the CPU time of the whole process per frame (mean and median; all
// threads, llvmpipe's included). Under callgrind (bench/instructions_levels.sh)
// only the measured frames are counted, which gives a figure that does not
// depend on what else the machine is doing.
// Usage: level_frame game|straightforward|floor [frames, default 120]
// Run it from the source directory (it reads assets/), with a display or
// SDL_VIDEODRIVER=offscreen.
#include <epoxy/gl.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS
#endif

#include "game/game.h"
#include "game/levels_phase.h"
#include "platform/gl_canvas.h"
#include "platform/window.h"

namespace {

constexpr int WARM_UP_FRAMES = 10;        // shaders compiled, meshes built, buffers grown
constexpr float TURN_PER_FRAME = 0.1f;    // cells: a run to the right
constexpr PolarPoint PLAYER_START{20.0f, 0.0f};

double process_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void draw_straightforward(GlCanvas& canvas, const LevelsPhase& phase) {
  const Transform camera = phase.level_transform(canvas);
  for (const TilePass& pass : TILE_PASSES) {
    canvas.triangle_list(Transform::identity(), pass.colour, [&](const TriangleSink& sink) {
      for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
        phase.collection.slot_at(depth).draw_tiles(pass.type, camera, sink);
      }
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  const bool game = std::strcmp(mode, "game") == 0;
  const bool straightforward = std::strcmp(mode, "straightforward") == 0;
  const bool floor = std::strcmp(mode, "floor") == 0;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 120;
  if (!(game || straightforward || floor) || frames <= 0) {
    std::fprintf(stderr, "usage: level_frame game|straightforward|floor [frames]\n");
    return 2;
  }

  Window window;
  GlCanvas canvas(FramebufferEncoding::Probe, game ? Shortcuts::All : Shortcuts::None);
  LevelsPhase phase;
  std::vector<double> per_frame;
  double measured_from = 0.0;
  long triangles = 0;
  for (int frame = 0; frame < WARM_UP_FRAMES + frames; ++frame) {
    if (frame == WARM_UP_FRAMES) {
      CALLGRIND_ZERO_STATS;
      measured_from = process_seconds();
    }
    const double start = process_seconds();
    phase.player.position = {PLAYER_START.r,
                             PLAYER_START.p + TURN_PER_FRAME * static_cast<float>(frame)};
    canvas.begin_frame({WINDOW_SIZE, WINDOW_SIZE}, {{WINDOW_SIZE, WINDOW_SIZE}});
    canvas.clear(CLEAR_COLOUR);
    if (game) phase.render(canvas, nullptr);
    if (straightforward) draw_straightforward(canvas, phase);
    canvas.end_frame();
    glFinish();
    if (frame >= WARM_UP_FRAMES) {
      per_frame.push_back(process_seconds() - start);
      triangles += canvas.triangles_drawn_last_frame();
    }
  }
  CALLGRIND_DUMP_STATS;
  const double total = process_seconds() - measured_from;
  std::sort(per_frame.begin(), per_frame.end());
  std::printf("%s: %d frames, CPU a frame %.2f ms (median %.2f ms), %ld triangles drawn a frame\n",
              mode, frames, total / frames * 1000.0, per_frame[per_frame.size() / 2] * 1000.0,
              triangles / frames);
  return 0;
}
