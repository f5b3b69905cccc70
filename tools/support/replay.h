// Replays: the key events of one play of a level, update by update, as a small
// text file. Written by the level solver, read by the replay tests. The game
// itself never reads or writes them.
//
// Format: one event a line, "<update> <down|up> <left|right|space>", in
// ascending update order; the events of update n reach the key map (through
// handle_key) before update n runs, update 0 being the first of the level.
// Lines that start with '#' and empty lines are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys.h"

struct ReplayEvent {
  std::uint32_t update = 0;  // the update before which the event happens
  KeyCode key = 0;           // KEY_LEFT, KEY_RIGHT or KEY_SPACE
  bool down = false;
  friend bool operator==(const ReplayEvent&, const ReplayEvent&) = default;
};

// Returns false with a reason (naming the line) on a malformed replay.
bool parse_replay(std::string_view text, std::vector<ReplayEvent>& out, std::string& error);

// Reads and parses the file; fatal with "Could not load '<path>': <reason>".
std::vector<ReplayEvent> load_replay(const std::string& path);

// The text of a replay: `header` lines as '#' comments, then the events.
std::string format_replay(const std::vector<ReplayEvent>& events, std::string_view header);

// Walks a replay alongside the updates: feed(n, keys) hands every event of
// update n to the key map. Updates must be fed in ascending order.
struct ReplayCursor {
  const std::vector<ReplayEvent>* events = nullptr;
  std::size_t next = 0;

  void feed(std::uint32_t update, KeyMap& keys);
  // The last event has been handed over.
  bool done() const { return next >= events->size(); }
};
