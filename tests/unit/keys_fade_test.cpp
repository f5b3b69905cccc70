// The key-state table and the screen fade, as the phases see them.
#include <gtest/gtest.h>

#include <vector>

#include "core/keys.h"
#include "game/fade.h"

namespace {

constexpr KeyCode KEY = KEY_SPACE;

// One key event ('d' down, 'u' up) or an update ('|', after which the keys age).
KeyState play(const char* events, KeyState registered_as = KeyState::Up) {
  KeyMap keys;
  register_key(keys, KEY, registered_as);
  for (const char* e = events; *e; ++e) {
    if (*e == 'd') handle_key(keys, KEY, true);
    if (*e == 'u') handle_key(keys, KEY, false);
    if (*e == '|') age_keys(keys);
  }
  return key_state(keys, KEY);
}

TEST(Keys, FollowTheTransitionTable) {
  struct Case {
    const char* events;
    KeyState expected;
  };
  for (const Case& c : std::vector<Case>{
           {"", KeyState::Up},
           {"d", KeyState::Pressed},
           {"d|", KeyState::Held},
           {"d|u", KeyState::Released},
           {"d|u|", KeyState::Up},
           {"du", KeyState::Up},           // pressed and released between updates: lost
           {"d|ud", KeyState::Held},       // released and pressed again: no new Pressed
           {"dd", KeyState::Held},         // a second down before any update
           {"d|ddd", KeyState::Held},      // auto-repeat changes nothing
           {"u", KeyState::Up},
           {"d|u|d", KeyState::Pressed},   // a fresh press after the release was seen
           {"d|uu", KeyState::Up},
       }) {
    SCOPED_TRACE(c.events);
    EXPECT_EQ(play(c.events), c.expected);
  }
}

TEST(Keys, UnregisteredKeysAreIgnoredAndReadAsUp) {
  KeyMap keys;
  handle_key(keys, KEY_RETURN, true);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(key_state(keys, KEY_RETURN), KeyState::Up);
  // Its first press after registration starts from Up.
  register_key(keys, KEY_RETURN, KeyState::Up);
  handle_key(keys, KEY_RETURN, true);
  EXPECT_EQ(key_state(keys, KEY_RETURN), KeyState::Pressed);
}

TEST(Keys, RegisteringAgainKeepsTheState) {
  // A key held across a phase switch stays Held in the new phase.
  KeyMap keys;
  register_key(keys, KEY_RETURN, KeyState::Up);
  handle_key(keys, KEY_RETURN, true);
  age_keys(keys);
  register_key(keys, KEY_RETURN, KeyState::Up);
  EXPECT_EQ(key_state(keys, KEY_RETURN), KeyState::Held);
}

constexpr Colour RED{1.0f, 0.0f, 0.0f, 1.0f};

TEST(Fade, InterpolatesFromThePresentColour) {
  ScreenFade fade;
  fade.colour = FADE_GREY_CLEAR;
  start_fade(fade, FADE_GREY, 1.0f);
  EXPECT_EQ(fade.from, FADE_GREY_CLEAR);
  advance_fade(fade, 0.25f);
  EXPECT_TRUE(fade.active);
  EXPECT_FLOAT_EQ(fade.colour.a, 0.25f);
  EXPECT_FLOAT_EQ(fade.colour.r, 0.314f);
}

TEST(Fade, LandingExactlyOnOneFinishesOneUpdateLater) {
  ScreenFade fade;
  start_fade(fade, RED, 1.0f);
  advance_fade(fade, 0.5f);
  advance_fade(fade, 0.5f);  // progress is exactly 1.0: still running, showing `to`
  EXPECT_TRUE(fade.active);
  EXPECT_EQ(fade.progress, 1.0f);
  EXPECT_EQ(fade.colour, RED);
  advance_fade(fade, 0.5f);
  EXPECT_FALSE(fade.active);
  EXPECT_EQ(fade.progress, 0.0f);
  EXPECT_EQ(fade.colour, RED);
}

TEST(Fade, AOneSecondExitFadeAtOneHundredTwentyUpdatesTakesOneHundredTwentyOneUpdates) {
  ScreenFade fade;
  start_exit_fade(fade, 1.0f);
  int updates = 0;
  while (fade.active) {
    advance_fade(fade, 1.0f / 120.0f);
    ++updates;
  }
  // 120 single-precision steps of 1/120 stay just short of 1.0.
  EXPECT_EQ(updates, 121);
  EXPECT_EQ(fade.colour, FADE_GREY);
}

TEST(Fade, ResetClearsTheColourButKeepsTheTarget) {
  ScreenFade fade;
  start_fade(fade, RED, 2.0f);
  advance_fade(fade, 0.5f);
  reset_fade(fade);
  EXPECT_EQ(fade.colour, (Colour{0, 0, 0, 0}));
  EXPECT_FALSE(fade.active);
  EXPECT_EQ(fade.progress, 0.0f);
  EXPECT_EQ(fade.to, RED);
  EXPECT_EQ(fade.duration, 2.0f);
  advance_fade(fade, 0.5f);  // an inactive fade does not move
  EXPECT_EQ(fade.colour, (Colour{0, 0, 0, 0}));
}

}  // namespace
