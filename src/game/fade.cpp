/*
 * Moves the overlay's colour in a straight line from one colour to another. start_fade sets the
 * two ends, and advance_fade then moves the colour on until the fade is over.
 */
#include "game/fade.h"

void reset_fade(ScreenFade& fade) {
  fade.colour = Colour{0.0f, 0.0f, 0.0f, 0.0f};
  fade.progress = 0.0f;
  fade.active = false;
}

void start_fade(ScreenFade& fade, Colour to, float duration) {
  // Taken from the colour on show, so a fade started during another goes on without a jump.
  fade.from = fade.colour;
  fade.to = to;
  fade.progress = 0.0f;
  fade.duration = duration;
  fade.active = true;
}

void advance_fade(ScreenFade& fade, float dt) {
  if (!fade.active) return;
  fade.progress += dt / fade.duration;
  // Strictly greater: a fade whose progress lands exactly on 1.0 shows `to`
  // through the interpolation and finishes one update later.
  if (fade.progress > 1.0f) {
    fade.colour = fade.to;
    fade.progress = 0.0f;
    fade.active = false;
    return;
  }
  const auto mix = [&](float from, float to) { return from + (to - from) * fade.progress; };
  fade.colour = Colour{mix(fade.from.r, fade.to.r), mix(fade.from.g, fade.to.g),
                       mix(fade.from.b, fade.to.b), mix(fade.from.a, fade.to.a)};
}

void start_exit_fade(ScreenFade& fade, float duration) {
  // Comes before start_fade, which copies it as the starting colour; only alpha then changes.
  fade.colour = FADE_GREY_CLEAR;
  start_fade(fade, FADE_GREY, duration);
}
