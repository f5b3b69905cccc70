// The real game with no sound device it can open: SDL's ALSA driver asked for
// a device that exists nowhere. ALSA prints its own complaints while SDL tries
// it; the console must still carry only the game's one line, and status 1.
#include <gtest/gtest.h>

#include "../support/child_process.h"

namespace {

TEST(NoSoundDevice, StopsWithOnlyTheGamesOwnLine) {
  const ChildResult result =
      run_program({GLIMMERWELL_GAME},
                  {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=alsa", "AUDIODEV=glimmerwell_no_such_device"},
                  GLIMMERWELL_SOURCE_DIR, std::chrono::seconds(60));
  EXPECT_EQ(result.how(), "exit status 1");
  EXPECT_EQ(result.out, "");
  ASSERT_EQ(result.err_lines().size(), 1u) << result.err;
  EXPECT_TRUE(result.err.starts_with("Could not start the sound system: Mix_OpenAudio: ")) << result.err;
}

}  // namespace
