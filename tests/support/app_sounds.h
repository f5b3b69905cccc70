// Test support: the real sound system as the App starts it, on SDL's dummy
// driver unless SDL_AUDIODRIVER names another, with all seven effects bound;
// stopped again when it goes. For tests of the whole game that keep the mixer
// in play; tests that ask which effect played use SoundRecorder instead.
#pragma once

#include <cstdlib>
#include <string>

#include "core/sound.h"
#include "platform/sound_system.h"

struct AppSounds {
  AppSounds() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    start_sound_system(SOUND_CHANNELS);
    for (const SoundFile& file : SOUND_FILES) {
      bind_sound(file.sound, std::string(GLIMMERWELL_SOURCE_DIR) + "/" + file.path);
    }
    set_music_volume(1.0f);
  }
  ~AppSounds() { stop_sound_system(); }
  AppSounds(const AppSounds&) = delete;
  AppSounds& operator=(const AppSounds&) = delete;
};
