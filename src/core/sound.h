// The game's sound effects: their identifiers and files, and play_sound, the
// one call the game makes. Playing is the sound system's work
// (platform/sound_system.h, SDL2_mixer): while it runs it is this thread's
// SoundOutput, and play_sound hands every effect to it. Failures are fatal.
#pragma once

#include <cstdint>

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

// Plays an effect on this thread's sound output; fatal when there is none.
void play_sound(Sound sound, Repeat repeat, float volume);

// What plays the effects. The sound system installs itself with
// set_sound_output(this) when it starts and removes itself (nullptr) when it
// stops; it is reachable from this thread only.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual void play(Sound sound, Repeat repeat, float volume) = 0;
};
void set_sound_output(SoundOutput* output);
SoundOutput* sound_output();
