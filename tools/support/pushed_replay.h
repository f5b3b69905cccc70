// A level's replay played onto SDL's queue, update by update, for the
// programs that drive the real event loop with the committed replays (the
// replay page, the play benchmark). It remembers which keys it holds, so
// that they can be let go when the level ends or the replay gives up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "pushed_events.h"
#include "replay.h"

class PushedReplay {
 public:
  // Starts `events` at the level's update 0, whose events are pushed at once.
  void start(std::vector<ReplayEvent> events) {
    events_ = std::move(events);
    next_ = 0;
    feed(0);
  }

  // Pushes the events of `update`: handed over before it runs.
  void feed(std::uint32_t update) {
    while (next_ < events_.size() && events_[next_].update == update) {
      const ReplayEvent& event = events_[next_++];
      push_key(event.key, event.down);
      held_[slot(event.key)] = event.down;
    }
  }

  // Lets go of every key the replay holds.
  void release_keys() {
    for (KeyCode key : {KEY_LEFT, KEY_RIGHT, KEY_SPACE}) {
      if (held_[slot(key)]) push_key(key, false);
      held_[slot(key)] = false;
    }
  }

  // The update of the replay's last event (0 for an empty replay).
  std::uint32_t last_update() const { return events_.empty() ? 0 : events_.back().update; }

 private:
  static std::size_t slot(KeyCode key) { return key == KEY_LEFT ? 0 : key == KEY_RIGHT ? 1 : 2; }

  std::vector<ReplayEvent> events_;
  std::size_t next_ = 0;
  std::array<bool, 3> held_{};
};
