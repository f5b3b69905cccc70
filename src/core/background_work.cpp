/*
 * Repeats a step until it returns false, on a thread or once per poll; whether thread_ is joinable
 * decides which.
 */
#include "core/background_work.h"

#include <system_error>
#include <utility>

BackgroundWork::BackgroundWork(WorkStep step, WorkMode mode) : step_(std::move(step)) {
  if (mode != WorkMode::Thread) return;
  try {
    thread_ = std::thread([this] {
      while (!stop_.load(std::memory_order_relaxed) && step_()) {
      }
      // Pairs with the acquire load in finished(), so an owner told true also sees everything the
      // steps wrote.
      finished_.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the owner's polls do the steps instead.
  }
}

BackgroundWork::~BackgroundWork() {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

bool BackgroundWork::finished() {
  if (finished_.load(std::memory_order_acquire)) return true;
  if (thread_.joinable()) return false;
  if (!step_()) finished_.store(true, std::memory_order_relaxed);
  return finished_.load(std::memory_order_relaxed);
}
