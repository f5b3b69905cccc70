// Test support: the real sound system on SDL's dummy driver with all seven
// effects bound, and a record of which effects were played. An effect is
// recognised by the length of its decoded chunk, which differs for each file.
#pragma once

#include <SDL_mixer.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound_system.h"

class SoundSpy {
 public:
  SoundSpy() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    start_sound_system(SOUND_CHANNELS);
    for (const SoundFile& file : SOUND_FILES) {
      const std::string path = std::string(GLIMMERWELL_SOURCE_DIR) + "/" + file.path;
      bind_sound(file.sound, path);
      if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) {
        by_length().emplace(chunk->alen, file.sound);  // the first of equal lengths wins
        Mix_FreeChunk(chunk);
      }
    }
    played().clear();
    Mix_ChannelFinished(&SoundSpy::finished);
  }
  ~SoundSpy() {
    Mix_ChannelFinished(nullptr);
    stop_sound_system();
  }
  SoundSpy(const SoundSpy&) = delete;
  SoundSpy& operator=(const SoundSpy&) = delete;

  // The effects played since the last call, in the order they ended: all are
  // halted first, so every play has ended.
  std::vector<Sound> take() {
    Mix_HaltChannel(-1);
    std::lock_guard lock(mutex());
    std::vector<Sound> out;
    out.swap(played());
    return out;
  }

 private:
  static void finished(int channel) {
    const Mix_Chunk* chunk = Mix_GetChunk(channel);
    if (!chunk) return;
    std::lock_guard lock(mutex());
    const auto it = by_length().find(chunk->alen);
    if (it != by_length().end()) played().push_back(it->second);
  }
  static std::map<Uint32, Sound>& by_length() {
    static std::map<Uint32, Sound> map;
    return map;
  }
  static std::vector<Sound>& played() {
    static std::vector<Sound> list;
    return list;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
};
