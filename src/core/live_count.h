// The one test instrument inside the game's types: how many objects of a kind
// exist right now, so tests can check that a run leaks nothing (tile sets,
// textures). A counted type holds a LiveCount<Itself> member; copies and moves
// count as new objects. Nothing in the game reads the counts, and they cost an
// increment and a decrement per object.
#pragma once

#include <atomic>

template <typename Counted>
class LiveCount {
 public:
  LiveCount() { alive_.fetch_add(1, std::memory_order_relaxed); }
  LiveCount(const LiveCount&) { alive_.fetch_add(1, std::memory_order_relaxed); }
  LiveCount& operator=(const LiveCount&) { return *this; }
  ~LiveCount() { alive_.fetch_sub(1, std::memory_order_relaxed); }

  static long alive() { return alive_.load(std::memory_order_relaxed); }

 private:
  inline static std::atomic<long> alive_{0};
};

// How many objects of type `Counted` exist right now.
template <typename Counted>
long live_count() {
  return LiveCount<Counted>::alive();
}
