// The real game with no sound device it can open. ALSA prints its own
// complaints while SDL tries it; the console must still carry only the game's
// one line, and status 1. With a driver the user named, the line gives SDL's
// reason; with none named, SDL tries its drivers in turn and its reason is only
// the last one's (a PulseAudio server gone stale showed up as ALSA's "Couldn't
// open audio device"), so the line names every driver tried with its reason.
// In a sanitizer build nothing the failed start opened may leak: the sound
// system undoes a start that fails half-way.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../support/child_process.h"

namespace {

// ALSA asked for a device that exists nowhere.
constexpr const char* NO_ALSA_DEVICE = "AUDIODEV=glimmerwell_no_such_device";
// In a sanitizer build, every allocation's stack in full: the system libraries
// these children start keep no frame pointers, and a leak they report must be
// named by what it is (tests/lsan.supp), not by the one frame the fast unwinder
// finds. Without the sanitizers nothing reads the variable.
constexpr const char* FULL_STACKS = "ASAN_OPTIONS=fast_unwind_on_malloc=0";

TEST(NoSoundDevice, StopsWithOnlyTheGamesOwnLine) {
  const ChildResult result =
      run_program({GLIMMERWELL_GAME},
                  {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=alsa", NO_ALSA_DEVICE, FULL_STACKS},
                  GLIMMERWELL_SOURCE_DIR, std::chrono::seconds(60));
  EXPECT_EQ(result.how(), "exit status 1");
  EXPECT_EQ(result.out, "");
  ASSERT_EQ(result.err_lines().size(), 1u) << result.err;
  EXPECT_TRUE(result.err.starts_with("Could not start the sound system: Mix_OpenAudio: ")) << result.err;
}

// A socket file that nothing listens on any more, as a PulseAudio server leaves
// behind when it dies.
void make_stale_socket(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST(NoSoundDevice, AStalePulseAudioServerIsNamedWithEveryDriverTried) {
  const std::filesystem::path runtime =
      std::filesystem::temp_directory_path() / ("glimmerwell-stale-pulse-" + std::to_string(getpid()));
  std::filesystem::remove_all(runtime);
  make_stale_socket(runtime / "pulse" / "native");
  const std::string server = "unix:" + (runtime / "pulse" / "native").string();
  // No driver named (an empty SDL_AUDIODRIVER counts as none); every other sound
  // output is out of reach too, so that the game cannot find one on this machine.
  const ChildResult result = run_program(
      {GLIMMERWELL_GAME},
      {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=", "PULSE_SERVER=" + server, NO_ALSA_DEVICE,
       "XDG_RUNTIME_DIR=" + runtime.string(), "PIPEWIRE_REMOTE=glimmerwell-no-such-remote", FULL_STACKS},
      GLIMMERWELL_SOURCE_DIR, std::chrono::seconds(60));
  std::filesystem::remove_all(runtime);
  EXPECT_EQ(result.how(), "exit status 1");
  EXPECT_EQ(result.out, "");
  ASSERT_EQ(result.err_lines().size(), 1u) << result.err;
  const std::string line = result.err_lines()[0];
  EXPECT_TRUE(line.starts_with("Could not start the sound system: no sound output could be opened (tried "))
      << line;
  EXPECT_NE(line.find("pulseaudio at PULSE_SERVER=" + server + ": "), std::string::npos) << line;
  EXPECT_NE(line.find("; alsa: "), std::string::npos) << line;
}

}  // namespace
