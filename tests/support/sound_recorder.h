// Test support: a SoundOutput that plays nothing and notes every effect the
// game hands to play_sound, so a test names the effects played. While it
// lives it is this thread's sound output, as a MutedSound is (the level
// tools' output, tools/support/muted_sound.h). Tests of the mixer itself
// (tests/unit/sound_test.cpp) run the real sound system instead.
#pragma once

#include <vector>

#include "core/sound.h"
#include "muted_sound.h"

class SoundRecorder : public MutedSound {
 public:
  void play(Sound sound, Repeat /*repeat*/, float /*volume*/) override { played_.push_back(sound); }

  // The effects played since the last call, in the order they were played.
  std::vector<Sound> take() {
    std::vector<Sound> out;
    out.swap(played_);
    return out;
  }

 private:
  std::vector<Sound> played_;
};
