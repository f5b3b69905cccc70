// Test support: plays the whole game on a real Game the way a player would,
// with no clock: Enter on the title, Enter as soon as each intro line shows,
// each level's committed replay (tests/replays), nothing in the end phase.
// Every update goes through Game::update and age_keys as in the application.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/keys.h"
#include "game/game.h"
#include "game/phase.h"
#include "replay.h"

class CycleDriver {
 public:
  CycleDriver(Game& game, KeyMap& keys, ResourceFactory& resources)
      : game_(game), keys_(keys), resources_(resources) {
    for (std::size_t i = 0; i < replays_.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/tests/replays/level_%02zu.txt", i + 1);
      replays_[i] = load_replay(std::string(GLIMMERWELL_SOURCE_DIR) + name);
    }
  }

  // One application update with the input a player would give before it.
  void step() {
    give_input();
    game_.update(TEST_STEP, keys_, resources_);
    age_keys(keys_);
    ++updates_;
  }

  long updates() const { return updates_; }
  bool in_title() const { return holds<TitlePhase>(); }
  bool in_intro() const { return holds<IntroPhase>(); }
  bool in_levels() const { return holds<LevelsPhase>(); }
  bool in_end() const { return holds<EndPhase>(); }
  // The level whose replay plays, 0 to 9; 10 before the first and after the last.
  std::size_t replay_level() const { return replay_level_; }

  static constexpr float TEST_STEP = 1.0f / 120.0f;

 private:
  template <typename P>
  bool holds() const { return std::holds_alternative<P>(game_.phase->value); }

  void press(KeyCode key) {
    if (key_state(keys_, key) == KeyState::Up) handle_key(keys_, key, true);
  }
  void release(KeyCode key) {
    if (key_state(keys_, key) != KeyState::Up) handle_key(keys_, key, false);
  }

  void give_input() {
    if (const auto* title = std::get_if<TitlePhase>(&game_.phase->value)) {
      if (!title->started) press(KEY_RETURN);
      else release(KEY_RETURN);
      return;
    }
    if (const auto* intro = std::get_if<IntroPhase>(&game_.phase->value)) {
      // One press per line: down as soon as it shows, up after one update.
      if (intro->line_visible && key_state(keys_, KEY_RETURN) == KeyState::Up) press(KEY_RETURN);
      else release(KEY_RETURN);
      return;
    }
    if (const auto* levels = std::get_if<LevelsPhase>(&game_.phase->value)) {
      if (levels->level != replay_level_) {
        // A goal was reached: hands off the keys until the next level is current.
        for (KeyCode key : {KEY_LEFT, KEY_RIGHT, KEY_SPACE}) release(key);
        if (levels->collection.zooming || levels->finished) return;
        replay_level_ = levels->level;
        cursor_ = ReplayCursor{&replays_[replay_level_]};
        level_update_ = 0;
      }
      cursor_.feed(level_update_++, keys_);
      return;
    }
    release(KEY_RETURN);
    replay_level_ = NO_LEVEL;
  }

  static constexpr std::size_t NO_LEVEL = 10;

  Game& game_;
  KeyMap& keys_;
  ResourceFactory& resources_;
  std::array<std::vector<ReplayEvent>, 10> replays_;
  std::size_t replay_level_ = NO_LEVEL;
  ReplayCursor cursor_;
  std::uint32_t level_update_ = 0;
  long updates_ = 0;
};
