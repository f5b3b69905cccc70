// The sound system: SDL2_mixer on SDL's audio device, with the game's effects
// decoded into chunks. start_sound_system opens the device and makes the
// system this thread's SoundOutput (core/sound.h), so play_sound reaches it;
// stop_sound_system closes it and frees every chunk. Failures are fatal.
// App starts and stops it around the run; tests and tools do the same.
#pragma once

#include <string>

#include "core/sound.h"

void start_sound_system(int channels);
void bind_sound(Sound sound, const std::string& path);
void set_music_volume(float volume);
void stop_sound_system();

// True between start_sound_system and stop_sound_system on this thread.
bool sound_system_running();
