// A SoundOutput that plays nothing: the level tools run the player, whose
// jumps play an effect, without a mixer or a sound device. While it lives it
// is this thread's sound output; it puts back the one it replaced.
#pragma once

#include "core/sound.h"

class MutedSound : public SoundOutput {
 public:
  MutedSound() : replaced_(sound_output()) { set_sound_output(this); }
  ~MutedSound() override { set_sound_output(replaced_); }
  MutedSound(const MutedSound&) = delete;
  MutedSound& operator=(const MutedSound&) = delete;

  void play(Sound /*sound*/, Repeat /*repeat*/, float /*volume*/) override {}

 private:
  SoundOutput* replaced_;
};
