// The sound service: this thread's output, and play_sound handing effects to it.
#include "core/sound.h"

#include "core/fatal.h"

namespace {
thread_local SoundOutput* current_output = nullptr;
}  // namespace

void set_sound_output(SoundOutput* output) { current_output = output; }

SoundOutput* sound_output() { return current_output; }

void play_sound(Sound sound, Repeat repeat, float volume) {
  if (current_output == nullptr) {
    fatal("sound: play_sound called while the sound system is not running (start_sound_system first)");
  }
  current_output->play(sound, repeat, volume);
}
