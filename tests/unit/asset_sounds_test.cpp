// Checks the seven committed sound effects as the game's mixer decodes them: each file
// loads, lasts under a second, starts and ends without a click, and peaks loud enough to
// be heard yet below clipping (the near-silent jump: very quiet but not silent).
// Does not test the sound system itself; tools/make_sounds.sh makes these files.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int MIXER_RATE = 22050;         // Hz, as the game opens the mixer
constexpr int MIXER_CHANNELS = 2;         // stereo
constexpr int BYTES_PER_SAMPLE = 2;       // AUDIO_S16LSB
constexpr double FULL_SCALE = 32768.0;
constexpr double MAX_DURATION = 1.0;      // seconds
constexpr double MIN_DURATION = 0.1;      // seconds: shorter would not be heard as a sound
constexpr double MAX_EDGE_LEVEL = 0.01;   // of full scale, for the first and last sample

struct Effect {
  const char* path;
  double min_peak_db;  // dBFS
  double max_peak_db;  // dBFS
};

// Audible effects peak between -12 dBFS and -1 dBFS; the near-silent one about -40 dBFS.
constexpr Effect EFFECTS[] = {
    {"assets/audio/chiuss.mp3", -12.0, -1.0},      {"assets/audio/cuack.mp3", -12.0, -1.0},
    {"assets/audio/jump.mp3", -12.0, -1.0},        {"assets/audio/jump_2.mp3", -12.0, -1.0},
    {"assets/audio/jump_silent.mp3", -60.0, -30.0}, {"assets/audio/riss.mp3", -12.0, -1.0},
    {"assets/audio/zoom.mp3", -12.0, -1.0},
};

class AssetSounds : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(MIXER_RATE, AUDIO_S16LSB, MIXER_CHANNELS, 1024), 0) << Mix_GetError();
  }
  void TearDown() override {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
  }
};

double to_db(double level) { return 20.0 * std::log10(level); }

TEST_F(AssetSounds, EachEffectDecodesShortClickFreeAndWithinItsLevels) {
  for (const Effect& effect : EFFECTS) {
    SCOPED_TRACE(effect.path);
    const std::string path = std::string(GLIMMERWELL_SOURCE_DIR) + "/" + effect.path;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();

    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    const std::size_t count = chunk->alen / BYTES_PER_SAMPLE;
    const double duration = static_cast<double>(count) / (MIXER_RATE * MIXER_CHANNELS);
    EXPECT_LT(duration, MAX_DURATION);
    EXPECT_GT(duration, MIN_DURATION);

    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
    ASSERT_GT(peak, 0) << "silent";
    const double peak_db = to_db(peak / FULL_SCALE);
    EXPECT_GE(peak_db, effect.min_peak_db);
    EXPECT_LE(peak_db, effect.max_peak_db);

    EXPECT_LE(std::abs(samples[0]) / FULL_SCALE, MAX_EDGE_LEVEL);
    EXPECT_LE(std::abs(samples[count - 1]) / FULL_SCALE, MAX_EDGE_LEVEL);
    Mix_FreeChunk(chunk);
  }
}

}  // namespace
