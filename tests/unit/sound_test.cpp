// The sound service against the real mixer on SDL's dummy audio driver, with
// the game's own MP3 effects.
#include "platform/sound_system.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/fatal.h"
#include "scoped_dirs.h"

namespace {

// Drives the start, bind, play and stop calls of one sound service shared by the whole process,
// and checks the outcome through SDL_mixer's and SDL's own queries. The service has to be running
// before a sound is bound, and a sound bound before it is played. Tests of fatal errors run in a
// child process, because such an error ends the process. The fixture stops a service that a test
// leaves running, so the next one does not inherit its channels.
const std::string AUDIO_DIR = std::string(GLIMMERWELL_SOURCE_DIR) + "/assets/audio/";

class SoundTest : public testing::Test {
 protected:
  // The last argument, 0, keeps a driver already set in the environment. With none set, the dummy
  // driver needs no sound hardware.
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
  void TearDown() override {
    if (sound_system_running()) stop_sound_system();
  }
};

TEST_F(SoundTest, BindsEverySoundOfTheGame) {
  start_sound_system(SOUND_CHANNELS);
  for (const SoundFile& file : SOUND_FILES) {
    bind_sound(file.sound, std::string(GLIMMERWELL_SOURCE_DIR) + "/" + file.path);
  }
  set_music_volume(1.0f);
  // A volume of -1 only reads the current one back.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  stop_sound_system();
  EXPECT_FALSE(sound_system_running());
}

TEST_F(SoundTest, TheSameEffectOverlapsItselfOnAnotherChannel) {
  start_sound_system(SOUND_CHANNELS);
  bind_sound(Sound::Chiuss, AUDIO_DIR + "chiuss.mp3");
  play_sound(Sound::Chiuss, Repeat::Times(0), 1.0f);
  play_sound(Sound::Chiuss, Repeat::Times(0), 0.5f);
  // Channel -1 asks how many channels are playing. Two means the second play did not replace the
  // first.
  EXPECT_EQ(Mix_Playing(-1), 2);
  EXPECT_EQ(Mix_Volume(1, -1), 64);  // the second took channel 1, at half volume
}

TEST_F(SoundTest, AnEffectWithEveryChannelBusyIsDroppedQuietly) {
  start_sound_system(SOUND_CHANNELS);
  bind_sound(Sound::Zoom, AUDIO_DIR + "zoom.mp3");
  // One play more than there are channels. Endless repeats keep the earlier plays from ending and
  // freeing a channel, which would hide the drop.
  for (int i = 0; i < SOUND_CHANNELS + 1; ++i) play_sound(Sound::Zoom, Repeat::Forever(), 1.0f);
  EXPECT_EQ(Mix_Playing(-1), SOUND_CHANNELS);
}

TEST_F(SoundTest, StopsAndStartsAgain) {
  // Every game start opens the device afresh, also after an earlier stop.
  for (int round = 0; round < 2; ++round) {
    start_sound_system(SOUND_CHANNELS);
    bind_sound(Sound::Jump, AUDIO_DIR + "jump.mp3");
    play_sound(Sound::Jump, Repeat::Times(0), 1.0f);
    // In the second round, a count of 1 also shows that nothing from the first is still playing.
    EXPECT_EQ(Mix_Playing(-1), 1);
    stop_sound_system();
  }
}

TEST_F(SoundTest, AStartThatFailsHalfWayLeavesNothingStartedAndCanBeTriedAgain) {
  // ALSA starts, but the device it is asked for exists nowhere.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "glimmerwell_no_such_device", 1);
  EXPECT_THROW(start_sound_system(SOUND_CHANNELS), FatalError);
  // SDL_WasInit returns a mask of the subsystems that are up, so zero means the failed start also
  // closed what it had already opened.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "a subsystem outlived the failed start";
  EXPECT_FALSE(sound_system_running());
  // Both variables belong to the process. Left as they are, the retry would ask for the same
  // device, and SetUp, which does not overwrite, would keep ALSA for later tests.
  unsetenv("AUDIODEV");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  start_sound_system(SOUND_CHANNELS);
  bind_sound(Sound::Jump, AUDIO_DIR + "jump.mp3");
  play_sound(Sound::Jump, Repeat::Times(0), 1.0f);
  EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(SoundTest, PlayingAnUnboundEffectStopsTheGame) {
  EXPECT_EXIT(run_like_main([] {
                start_sound_system(SOUND_CHANNELS);
                bind_sound(Sound::Jump, AUDIO_DIR + "jump.mp3");
                // Another sound is bound, so the error concerns this one sound and not an empty
                // table.
                play_sound(Sound::Riss, Repeat::Times(0), 1.0f);
              }),
              testing::ExitedWithCode(1), "^music: Attempted to play value that is not bound to asset\n$");
}

TEST_F(SoundTest, UsingTheServiceWhileItIsNotRunningStopsTheGame) {
  EXPECT_EXIT(run_like_main([] { play_sound(Sound::Jump, Repeat::Times(0), 1.0f); }),
              testing::ExitedWithCode(1), "play_sound called while the sound system is not running");
  // A service that was started and then stopped has to refuse calls just like one never started.
  EXPECT_EXIT(run_like_main([] {
                start_sound_system(SOUND_CHANNELS);
                stop_sound_system();
                bind_sound(Sound::Jump, AUDIO_DIR + "jump.mp3");
              }),
              testing::ExitedWithCode(1), "bind_sound called while the sound system is not running");
}

TEST_F(SoundTest, AFileThatCannotBeLoadedStopsTheGameNamingIt) {
  const TempDir temp;
  const std::filesystem::path& dir = temp.path();
  {
    // Each output stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before a child opens them.
    std::ofstream(dir / "garbage.mp3") << "this is not an mp3 file, not even close.........";
    std::ofstream(dir / "empty.mp3");
    // A real effect cut short after its first bytes.
    std::ifstream in(AUDIO_DIR + "chiuss.mp3", std::ios::binary);
    std::string head(40, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(dir / "truncated.mp3", std::ios::binary) << head;
  }
  // Our one line, and nothing the decoder might print of its own.
  struct Case {
    std::string file;
    // Text the reason must contain; empty where any reason will do.
    std::string message;
  };
  for (const Case& c : {
           Case{"missing.mp3", "No such file or directory"},
           Case{"garbage.mp3", ""},
           Case{"empty.mp3", ""},
           Case{"truncated.mp3", ""},
       }) {
    SCOPED_TRACE(c.file);
    const std::string path = (dir / c.file).string();
    // The path is quoted because its dots would otherwise match any character. The reason may not
    // contain a line feed, and the anchors cover all of standard error, so a second line fails the
    // test.
    EXPECT_EXIT(run_like_main([&] {
                  start_sound_system(SOUND_CHANNELS);
                  bind_sound(Sound::Riss, path);
                }),
                testing::ExitedWithCode(1),
                "^Could not load '\"" + regex_quote(path) + "\"': [^\n]*" + c.message + "[^\n]*\n$");
  }
}

TEST_F(SoundTest, AnEffectDamagedInTheMiddleBindsWithoutAWordFromTheDecoder) {
  // libmpg123 prints notes about the bad frames and gives up resyncing; the
  // decoded part is kept, and the console stays silent.
  const TempDir temp;
  const std::string path = (temp.path() / "damaged.mp3").string();
  {
    std::ifstream in(AUDIO_DIR + "zoom.mp3", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // Overwrites the middle third: of 3000 bytes, those from 1000 to 1999. The intact start still
    // reads as an MP3 file. The pattern is the same on each run, and its values stay within 0 to
    // 250.
    for (std::size_t i = bytes.size() / 3; i < 2 * bytes.size() / 3; ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
    std::ofstream(path, std::ios::binary) << bytes;
  }
  EXPECT_EXIT(run_like_main([&] {
                start_sound_system(SOUND_CHANNELS);
                bind_sound(Sound::Zoom, path);
                stop_sound_system();
              }),
              testing::ExitedWithCode(0), "^$");
}

}  // namespace
