// Checks the seven committed sound effects as the game's mixer decodes them: each file
// loads, lasts under a second, starts and ends without a click, carries no DC offset
// (heard as a thump), and peaks loud enough to be heard yet below clipping (the
// near-silent jump: very quiet but not silent); the goal's whoosh sounds at least
// as loud as the checkpoint's chime, since reaching a goal is the bigger moment; any
// two effects that can sound at once stay below clipping together, however they
// line up; and the death's quack is pitched well apart from the jump, which it
// often follows at once, so the two are told apart by ear.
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
constexpr int MIXER_BUFFER = 1024;        // sample frames the game's mixer mixes at a time
constexpr double MAX_SUMMED_PEAK_DB = -1.0;  // dBFS, two effects sounding at once
constexpr double JUMP_BAND_LOW = 600.0;   // Hz, where the jump's energy starts
constexpr double OCTAVE = 2.0;            // frequency ratio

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

// The spectral centroid of an effect, in Hz: the mean frequency of its spectrum,
// each frequency weighted by its magnitude, over the whole effect.
double spectral_centroid(const std::vector<double>& samples) {
  std::size_t size = 1;
  while (size < samples.size()) size *= 2;
  std::vector<std::complex<double>> x(size);
  std::copy(samples.begin(), samples.end(), x.begin());
  // Iterative radix-2 FFT: bit-reversed order, then butterflies.
  for (std::size_t i = 1, j = 0; i < size; ++i) {
    std::size_t bit = size >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t length = 2; length <= size; length *= 2) {
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
    for (std::size_t start = 0; start < size; start += length) {
      std::complex<double> w = 1.0;
      for (std::size_t k = 0; k < length / 2; ++k, w *= step) {
        const std::complex<double> even = x[start + k];
        const std::complex<double> odd = w * x[start + k + length / 2];
        x[start + k] = even + odd;
        x[start + k + length / 2] = even - odd;
      }
    }
  }
  double weighted = 0.0, total = 0.0;
  for (std::size_t k = 1; k < size / 2; ++k) {
    const double frequency = static_cast<double>(k) * MIXER_RATE / static_cast<double>(size);
    weighted += frequency * std::abs(x[k]);
    total += std::abs(x[k]);
  }
  return weighted / total;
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
    std::printf("%-30s peak %6.2f dBFS, mean %+6.3f %% of full scale, loudest 100 ms %6.2f dB(A), "
                "centroid %5.0f Hz\n",
                effect.path, peak_db, 100.0 * mean, loudest_window_db(left), spectral_centroid(left));
  }
}

TEST_F(AssetSounds, TheGoalsWhooshIsAtLeastAsLoudAsTheCheckpointsChime) {
  const double zoom_db = loudest_window_db(decode("assets/audio/zoom.mp3"));
  const double chiuss_db = loudest_window_db(decode("assets/audio/chiuss.mp3"));
  std::printf("loudest 100 ms, A-weighted: zoom %.2f dB, chiuss %.2f dB\n", zoom_db, chiuss_db);
  EXPECT_GE(zoom_db, chiuss_db);
}

// Which effects can sound at once, from the game's rules: the earliest the second
// can start after the first. The jump plays from the player's step and the other
// three from the levels phase after it, one of them per update at most, so a jump
// can start together with any of them and a chime can be followed by anything at
// once. A death or a goal starts the 0.5 s glide back, during which nothing else
// plays; a new jump waits for the 0.1 s cooldown after the last. The mixer starts
// an effect at its next buffer, so two effects asked for less than a buffer apart
// may start on the same sample.
constexpr double AT_ONCE = 0.0;          // seconds
constexpr double JUMP_COOLDOWN = 0.1;    // seconds
constexpr double RESPAWN_GLIDE = 0.5;    // seconds

struct Overlap {
  const char* first;
  const char* second;
  double earliest_gap;  // seconds from the first's start to the second's
};

constexpr Overlap OVERLAPS[] = {
    {"jump", "jump", JUMP_COOLDOWN},    {"jump", "cuack", AT_ONCE},
    {"jump", "chiuss", AT_ONCE},        {"jump", "zoom", AT_ONCE},
    {"chiuss", "jump", AT_ONCE},        {"chiuss", "cuack", AT_ONCE},
    {"chiuss", "chiuss", AT_ONCE},      {"chiuss", "zoom", AT_ONCE},
    {"cuack", "jump", RESPAWN_GLIDE},   {"cuack", "cuack", RESPAWN_GLIDE},
    {"cuack", "chiuss", RESPAWN_GLIDE}, {"cuack", "zoom", RESPAWN_GLIDE},
    {"zoom", "jump", RESPAWN_GLIDE},    {"zoom", "cuack", RESPAWN_GLIDE},
    {"zoom", "chiuss", RESPAWN_GLIDE},  {"zoom", "zoom", RESPAWN_GLIDE},
};

std::vector<double> decode_effect(const std::string& name) {
  return decode(("assets/audio/" + name + ".mp3").c_str());
}

// The highest level of first(t) + second(t - d) over every t and every offset d of
// at least `min_offset` samples, each effect silent outside its length: for each
// t, the second effect's highest (and lowest) sample up to t - min_offset.
double worst_summed_peak(const std::vector<double>& first, const std::vector<double>& second,
                         std::size_t min_offset) {
  double worst = 0.0;
  for (double x : first) worst = std::max(worst, std::abs(x));
  for (double x : second) worst = std::max(worst, std::abs(x));
  double highest = 0.0, lowest = 0.0;
  for (std::size_t t = min_offset; t < first.size(); ++t) {
    const std::size_t u = t - min_offset;
    if (u < second.size()) {
      highest = std::max(highest, second[u]);
      lowest = std::min(lowest, second[u]);
    }
    worst = std::max({worst, first[t] + highest, -(first[t] + lowest)});
  }
  return worst;
}

TEST_F(AssetSounds, AnyTwoEffectsThatCanSoundAtOnceStayBelowClippingAtTheirWorstOffset) {
  double worst_db = -100.0;
  std::string worst_pair;
  for (const Overlap& overlap : OVERLAPS) {
    const std::string pair = std::string(overlap.first) + " then " + overlap.second;
    SCOPED_TRACE(pair);
    const auto gap = static_cast<std::size_t>(
        std::max(0.0, overlap.earliest_gap * MIXER_RATE - MIXER_BUFFER));
    const double peak_db =
        to_db(worst_summed_peak(decode_effect(overlap.first), decode_effect(overlap.second), gap));
    std::printf("%-18s from %.2f s on: summed peak %6.2f dBFS\n", pair.c_str(), overlap.earliest_gap,
                peak_db);
    EXPECT_LE(peak_db, MAX_SUMMED_PEAK_DB);
    if (peak_db > worst_db) {
      worst_db = peak_db;
      worst_pair = pair;
    }
  }
  std::printf("worst pair: %s, %.2f dBFS\n", worst_pair.c_str(), worst_db);
}

TEST_F(AssetSounds, TheDeathsQuackLiesAnOctaveOrMoreBelowTheJumpAndOutOfItsBand) {
  const double jump_hz = spectral_centroid(decode("assets/audio/jump.mp3"));
  const double death_hz = spectral_centroid(decode("assets/audio/cuack.mp3"));
  std::printf("spectral centroids: jump %.0f Hz, death %.0f Hz (%.2f octaves apart)\n", jump_hz,
              death_hz, std::log2(jump_hz / death_hz));
  EXPECT_LT(death_hz, JUMP_BAND_LOW);
  EXPECT_GE(jump_hz / death_hz, OCTAVE);
}

}  // namespace
