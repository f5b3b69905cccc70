// Checks the seven committed sound effects as the game's mixer decodes them: each file
// loads, lasts under a second, starts and ends without a click, carries no DC offset
// (heard as a thump), and peaks loud enough to be heard yet below clipping (the
// near-silent jump: very quiet but not silent); and the goal's whoosh sounds at least
// as loud as the checkpoint's chime, since reaching a goal is the bigger moment.
// Does not test the sound system itself; tools/make_sounds.sh makes these files.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <complex>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int MIXER_RATE = 22050;         // Hz, as the game opens the mixer
constexpr int MIXER_CHANNELS = 2;         // stereo
constexpr int BYTES_PER_SAMPLE = 2;       // AUDIO_S16LSB
constexpr double FULL_SCALE = 32768.0;
constexpr double MAX_DURATION = 1.0;      // seconds
constexpr double MIN_DURATION = 0.1;      // seconds: shorter would not be heard as a sound
constexpr double MAX_EDGE_LEVEL = 0.01;   // of full scale, for the first and last sample
constexpr double MAX_MEAN = 0.01;         // of full scale: the mean sample, a DC offset
constexpr double LOUDNESS_WINDOW = 0.1;   // seconds, the span loudness is measured over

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

// A decoded effect: the left channel (the files are mono, the mixer stereo) as
// fractions of full scale.
std::vector<double> decode(const char* relative_path) {
  const std::string path = std::string(GLIMMERWELL_SOURCE_DIR) + "/" + relative_path;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (chunk == nullptr) {
    ADD_FAILURE() << path << ": " << Mix_GetError();
    return {};
  }
  const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
  std::vector<double> left;
  for (std::size_t i = 0; i < chunk->alen / BYTES_PER_SAMPLE; i += MIXER_CHANNELS) {
    left.push_back(samples[i] / FULL_SCALE);
  }
  Mix_FreeChunk(chunk);
  return left;
}

// The A-weighting curve of sound level meters as a digital filter at the mixer's
// rate: zeros at 0 Hz, poles at 20.6 Hz (two), 107.7 Hz, 737.9 Hz and 12194 Hz
// (two), scaled to 0 dB at 1 kHz. The low poles go through the bilinear transform
// (pre-warped, exact at their frequency); the 12194 Hz pair lies beyond the
// 11025 Hz the rate carries and is matched in z instead. The curve stays within
// 0.6 dB of the standard one up to 4 kHz, where the chime and the whoosh lie, and
// reads high above that (1.3 dB at 6 kHz, 3.4 dB at 10 kHz).
class AWeighting {
 public:
  AWeighting() {
    for (double f : {20.598997, 20.598997, 107.65265, 737.86223}) sections_.push_back(high_pass(f));
    for (int i = 0; i < 2; ++i) sections_.push_back(low_pass(12194.217));
    gain_ = 1.0 / std::abs(response(1000.0));
  }
  double operator()(double x) {
    for (Section& s : sections_) x = s.step(x);
    return gain_ * x;
  }

 private:
  struct Section {  // y[n] = b0 x[n] + b1 x[n-1] - a1 y[n-1]
    double b0, b1, a1;
    double x1 = 0.0, y1 = 0.0;
    double step(double x) {
      const double y = b0 * x + b1 * x1 - a1 * y1;
      x1 = x;
      y1 = y;
      return y;
    }
  };
  static Section high_pass(double f) {
    const double k = 2.0 * MIXER_RATE;
    const double w = k * std::tan(std::numbers::pi * f / MIXER_RATE);
    return {k / (k + w), -k / (k + w), (w - k) / (k + w)};
  }
  static Section low_pass(double f) {
    const double a = std::exp(-2.0 * std::numbers::pi * f / MIXER_RATE);
    return {1.0 - a, 0.0, -a};
  }
  std::complex<double> response(double f) const {
    const std::complex<double> z_inv = std::polar(1.0, -2.0 * std::numbers::pi * f / MIXER_RATE);
    std::complex<double> h = 1.0;
    for (const Section& s : sections_) h *= (s.b0 + s.b1 * z_inv) / (1.0 + s.a1 * z_inv);
    return h;
  }
  std::vector<Section> sections_;
  double gain_ = 1.0;
};

// The loudest LOUDNESS_WINDOW of an effect, A-weighted: the highest mean square
// over any window, in dB against a full-scale square wave (a full-scale 1 kHz sine
// reads -3 dB).
double loudest_window_db(const std::vector<double>& samples) {
  AWeighting filter;
  std::vector<double> squares;
  for (double x : samples) {
    const double y = filter(x);
    squares.push_back(y * y);
  }
  const auto window = static_cast<std::size_t>(LOUDNESS_WINDOW * MIXER_RATE);
  double sum = 0.0, loudest = 0.0;
  for (std::size_t i = 0; i < squares.size(); ++i) {
    sum += squares[i];
    if (i >= window) sum -= squares[i - window];
    loudest = std::max(loudest, sum / static_cast<double>(window));
  }
  return 10.0 * std::log10(loudest);
}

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
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
      peak = std::max(peak, std::abs(int{samples[i]}));
      sum += samples[i];
    }
    ASSERT_GT(peak, 0) << "silent";
    const double peak_db = to_db(peak / FULL_SCALE);
    EXPECT_GE(peak_db, effect.min_peak_db);
    EXPECT_LE(peak_db, effect.max_peak_db);
    const double mean = sum / static_cast<double>(count) / FULL_SCALE;
    EXPECT_LE(std::abs(mean), MAX_MEAN) << "DC offset";
    std::vector<double> left;
    for (std::size_t i = 0; i < count; i += MIXER_CHANNELS) left.push_back(samples[i] / FULL_SCALE);

    EXPECT_LE(std::abs(samples[0]) / FULL_SCALE, MAX_EDGE_LEVEL);
    EXPECT_LE(std::abs(samples[count - 1]) / FULL_SCALE, MAX_EDGE_LEVEL);
    Mix_FreeChunk(chunk);
    std::printf("%-30s peak %6.2f dBFS, mean %+6.3f %% of full scale, loudest 100 ms %6.2f dB(A)\n",
                effect.path, peak_db, 100.0 * mean, loudest_window_db(left));
  }
}

TEST_F(AssetSounds, TheGoalsWhooshIsAtLeastAsLoudAsTheCheckpointsChime) {
  const double zoom_db = loudest_window_db(decode("assets/audio/zoom.mp3"));
  const double chiuss_db = loudest_window_db(decode("assets/audio/chiuss.mp3"));
  std::printf("loudest 100 ms, A-weighted: zoom %.2f dB, chiuss %.2f dB\n", zoom_db, chiuss_db);
  EXPECT_GE(zoom_db, chiuss_db);
}

}  // namespace
