// The screen fade: a full-window overlay drawn over every frame, which phases
// use to fade to grey when they leave (and the end phase for its flashes).
#pragma once

#include "drawing/geometry.h"

struct ScreenFade {
  Colour colour{0, 0, 0, 0};  // drawn over every frame
  Colour from{0, 0, 0, 0};    // colour at progress 0
  Colour to{0, 0, 0, 0};      // colour at progress 1
  float progress = 0.0f;      // 0 to 1
  float duration = 1.0f;      // seconds
  bool active = false;        // a fade is running
};

// The game's grey: every phase-exit fade ends on it opaque (and starts from it
// transparent), and every frame is cleared to it (CLEAR_COLOUR, game.h).
inline constexpr Colour FADE_GREY{0.314f, 0.314f, 0.314f, 1.0f};
inline constexpr Colour FADE_GREY_CLEAR{FADE_GREY.r, FADE_GREY.g, FADE_GREY.b, 0.0f};

// colour := transparent, progress := 0, inactive; from, to and duration stay.
void reset_fade(ScreenFade& fade);

// Starts a fade from the present colour to `to` over `duration` seconds.
void start_fade(ScreenFade& fade, Colour to, float duration);

// One update step; only the application calls it.
void advance_fade(ScreenFade& fade, float dt);

// Sets the colour to transparent grey and fades to opaque grey: how every phase leaves.
void start_exit_fade(ScreenFade& fade, float duration);
