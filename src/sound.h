// Sound effects through SDL2_mixer. The sound table is a per-thread service:
// start_sound_system makes it reachable, stop_sound_system removes it, and in
// between anyone may play an effect by its identifier. Failures are fatal.
#pragma once

#include <cstdint>
#include <string>

enum class Sound : std::uint8_t {
  Chiuss = 0,      // a checkpoint is stored
  Cuack = 1,       // the player dies
  Jump = 2,        // a jump starts
  Jump2 = 3,       // loaded, never played
  JumpSilent = 4,  // loaded, never played
  Riss = 5,        // loaded, never played
  Zoom = 6,        // a level's goal is reached
};

inline constexpr int SOUND_CHANNELS = 16;

// The files, in binding order, relative to the working directory.
struct SoundFile {
  Sound sound;
  const char* path;
};
inline constexpr SoundFile SOUND_FILES[] = {
    {Sound::Chiuss, "assets/audio/chiuss.mp3"},
    {Sound::Cuack, "assets/audio/cuack.mp3"},
    {Sound::Jump, "assets/audio/jump.mp3"},
    {Sound::Jump2, "assets/audio/jump_2.mp3"},
    {Sound::JumpSilent, "assets/audio/jump_silent.mp3"},
    {Sound::Riss, "assets/audio/riss.mp3"},
    {Sound::Zoom, "assets/audio/zoom.mp3"},
};

// Play once and then `times` more, or loop until halted.
struct Repeat {
  static Repeat Times(std::uint16_t n) { return Repeat{n, false}; }
  static Repeat Forever() { return Repeat{0, true}; }
  std::uint16_t times = 0;
  bool forever = false;
};

void start_sound_system(int channels);
void bind_sound(Sound sound, const std::string& path);
void set_music_volume(float volume);
// When every channel is busy the effect is dropped.
void play_sound(Sound sound, Repeat repeat, float volume);
void stop_sound_system();

// True between start_sound_system and stop_sound_system on this thread.
bool sound_system_running();
