// The sound system on SDL2_mixer: one set of tables per thread, reachable
// between start_sound_system and stop_sound_system.
#include "platform/sound_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "core/asset_file.h"
#include "core/fatal.h"
#include "platform/mp3_length.h"
#include "platform/quiet_stderr.h"

namespace {

constexpr int MIX_INIT_FLAGS = MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_MP3 | MIX_INIT_OGG;  // 0x1b
constexpr int OUTPUT_FREQUENCY = 22050;  // Hz
constexpr Uint16 OUTPUT_FORMAT = AUDIO_S16LSB;
constexpr int OUTPUT_CHANNELS = 2;       // stereo
constexpr int CHUNK_SIZE = 1024;         // sample frames per mixing buffer
constexpr int FULL_VOLUME = MIX_MAX_VOLUME;  // 128

static_assert(MIX_INIT_FLAGS == 0x1b);

// Owns the decoded chunks: dropping a table frees them.
struct ChunkFree {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkTable = std::map<Sound, std::unique_ptr<Mix_Chunk, ChunkFree>>;

struct SoundTables final : SoundOutput {
  ChunkTable sounds;

  // When every channel is busy the effect is dropped.
  void play(Sound sound, Repeat repeat, float volume) override;
};

thread_local std::unique_ptr<SoundTables> current_tables;

SoundTables& tables_or_fatal(const char* operation) {
  if (!current_tables) {
    fatal(std::string("sound: ") + operation +
          " called while the sound system is not running (start_sound_system first)");
  }
  return *current_tables;
}

int volume_to_mixer(float volume) {
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * static_cast<float>(FULL_VOLUME));
}

// SDL's audio drivers that it uses only when they are named in SDL_AUDIODRIVER.
constexpr const char* DRIVERS_ONLY_ON_REQUEST[] = {"disk", "dummy"};

bool driver_chosen_by_user() {
  const char* driver = SDL_getenv("SDL_AUDIODRIVER");
  return driver != nullptr && *driver != '\0';
}

// What each driver SDL tries by itself, in its order, gives when asked for the
// game's output. Without this a PulseAudio server that has gone away shows up as
// ALSA's complaint, ALSA being tried after it: the message names every driver
// and why it could not play (and the server PULSE_SERVER names, if any).
std::string drivers_tried() {
  SDL_AudioSpec wanted{};
  wanted.freq = OUTPUT_FREQUENCY;
  wanted.format = OUTPUT_FORMAT;
  wanted.channels = OUTPUT_CHANNELS;
  wanted.samples = CHUNK_SIZE;
  std::string tried;
  const StderrSilenced quiet;  // ALSA prints its own lines while it is probed
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string driver = SDL_GetAudioDriver(i);
    if (std::find(std::begin(DRIVERS_ONLY_ON_REQUEST), std::end(DRIVERS_ONLY_ON_REQUEST), driver) !=
        std::end(DRIVERS_ONLY_ON_REQUEST)) {
      continue;
    }
    std::string outcome;
    if (SDL_AudioInit(driver.c_str()) != 0) {
      outcome = SDL_GetError();
    } else {
      const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
      if (device == 0) {
        outcome = SDL_GetError();
      } else {
        outcome = "opens now";
        SDL_CloseAudioDevice(device);
      }
      SDL_AudioQuit();
    }
    // SDL starts some reasons with the driver's name ("ALSA: ..."); it is said once.
    if (SDL_strncasecmp(outcome.c_str(), (driver + ": ").c_str(), driver.size() + 2) == 0) {
      outcome.erase(0, driver.size() + 2);
    }
    std::string where;
    if (driver == "pulseaudio" && SDL_getenv("PULSE_SERVER") != nullptr) {
      where = std::string(" at PULSE_SERVER=") + SDL_getenv("PULSE_SERVER");
    }
    tried += (tried.empty() ? "" : "; ") + driver + where + ": " + outcome;
  }
  return tried;
}

[[noreturn]] void fatal_sdl(const char* what) {
  fatal(std::string("Could not start the sound system: ") + what + ": " + SDL_GetError());
}

// No sound output could be opened. With a driver the user named, SDL's text says
// why; otherwise SDL's text is about the last driver it tried, so every driver is
// named with its own reason.
[[noreturn]] void fatal_no_output(const char* what) {
  if (driver_chosen_by_user()) fatal_sdl(what);
  fatal("Could not start the sound system: no sound output could be opened (tried " + drivers_tried() +
        ")");
}

}  // namespace

void start_sound_system(int channels) {
  if (current_tables) fatal("sound: start_sound_system called while the sound system is running");
  if (SDL_Init(0) != 0) fatal_sdl("SDL_Init");
  // A start that fails half-way is undone on the way out, so that nothing it
  // opened (the audio driver, its library's memory) outlives the failure.
  struct UndoUnlessStarted {
    bool started = false;
    ~UndoUnlessStarted() {
      if (started) return;
      SDL_QuitSubSystem(SDL_INIT_TIMER);  // each only if its start succeeded
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
  } undo;
  // Without a working sound device ALSA prints lines of its own while SDL probes
  // it; the failure is reported below, in one line, with SDL's error text.
  bool audio_started = false;
  {
    const StderrSilenced quiet;
    audio_started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (!audio_started) fatal_no_output("audio");
  if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0) fatal_sdl("timer");
  // A decoder that is missing is not an error here: its files then fail to bind.
  Mix_Init(MIX_INIT_FLAGS);
  bool device_open = false;
  {
    const StderrSilenced quiet;
    device_open = Mix_OpenAudio(OUTPUT_FREQUENCY, OUTPUT_FORMAT, OUTPUT_CHANNELS, CHUNK_SIZE) == 0;
  }
  if (!device_open) fatal_no_output("Mix_OpenAudio");
  Mix_AllocateChannels(channels);
  current_tables = std::make_unique<SoundTables>();
  set_sound_output(current_tables.get());
  undo.started = true;
}

void bind_sound(Sound sound, const std::string& path) {
  SoundTables& tables = tables_or_fatal("bind_sound");
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!read_asset_file(path, bytes, reason)) fatal(could_not_load(path, reason));
  if (bytes.empty()) fatal(could_not_load(path, "file is empty"));
  // The decoder plays a truncated MP3 cut short without failing: it is refused
  // here when its header declares more bytes than the file holds.
  if (const auto length = mp3_declared_length(bytes);
      length && bytes.size() - length->first_frame < length->stream_bytes) {
    fatal(could_not_load(path, "the file is truncated: its MP3 header declares " +
                                   std::to_string(length->first_frame + length->stream_bytes) +
                                   " bytes, it holds " + std::to_string(bytes.size())));
  }
  Mix_Chunk* chunk = nullptr;
  {
    // libmpg123 prints its own warnings about damaged MP3 data; a file that
    // cannot be decoded is reported below, in one line.
    const StderrSilenced quiet;
    // The chunk is decoded whole into memory of its own; the stream is closed here.
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  }
  if (chunk == nullptr) fatal(could_not_load(path, SDL_GetError()));
  // Replacing a binding frees the old chunk.
  tables.sounds[sound].reset(chunk);
}

void set_music_volume(float volume) { Mix_VolumeMusic(volume_to_mixer(volume)); }

void SoundTables::play(Sound sound, Repeat repeat, float volume) {
  const auto it = sounds.find(sound);
  if (it == sounds.end()) fatal("music: Attempted to play value that is not bound to asset");
  const int loops = repeat.forever ? -1 : static_cast<int>(repeat.times);
  const int channel = Mix_PlayChannelTimed(-1, it->second.get(), loops, -1);
  // Every channel busy: this effect is dropped, the ones sounding play on.
  if (channel < 0) return;
  Mix_Volume(channel, volume_to_mixer(volume));
}

void stop_sound_system() {
  // Take the table out of reach first.
  tables_or_fatal("stop_sound_system");
  set_sound_output(nullptr);
  std::unique_ptr<SoundTables> tables = std::move(current_tables);
  ChunkTable sounds = std::move(tables->sounds);
  tables.reset();
  // The mixer lets go of the device it opened, so that a later start opens a fresh one.
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_TIMER);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sounds.clear();  // frees every chunk
  // The window may still hold the video subsystem: SDL then shuts down with it.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool sound_system_running() { return current_tables != nullptr; }
