// The intro: five short lines, one after another in the middle of the window,
// while the marker falls through the window again and again with its trail.
// Enter ends the line being shown. After the last line the window fades to
// grey over two seconds and the levels begin. No assets, no sound.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "core/gamepad_keys.h"
#include "core/keys.h"
#include "drawing/canvas.h"
#include "drawing/window_units.h"
#include "game/fade.h"
#include "player/player_ghosts.h"

struct Phase;
using PhaseSwitch = std::unique_ptr<Phase>;
class GlyphCache;

inline constexpr float LINE_SHOW_TIME = 3.0f;    // seconds a line stays up
inline constexpr float LINE_GAP_TIME = 1.0f;     // seconds between lines
inline constexpr float INTRO_FADE_TIME = 2.0f;   // seconds of the closing fade to grey
inline constexpr float INTRO_MARKER_WRAP = 0.65f;  // window units below the centre; it restarts above
inline constexpr std::uint32_t INTRO_TEXT_POINTS = 20;
inline constexpr double INTRO_TEXT_X = WINDOW_CENTRE;         // window pixels: the line is centred on it
inline constexpr double INTRO_TEXT_BASELINE = WINDOW_CENTRE;  // window pixels

inline constexpr std::array<const char*, 5> INTRO_LINES{
    "i was born at the rim.",
    "every ring below me shone a little more,",
    "and the brightest light lay deep in.",
    "so i ran, and i jumped, and i fell.",
    "THE WAY IN IS DOWN.",
};

struct IntroPhase {
  static constexpr PadMode PAD_MODE = PadMode::Menu;  // the south button goes on, as Enter
  PlayerGhosts ghosts;
  std::size_t line_index = 0;  // the line shown, or between lines the next one
  float show_timer = 0.0f;     // seconds the visible line has been shown
  float gap_timer = 0.0f;      // seconds since the last line ended
  bool finished = false;       // every line has been shown
  bool line_visible = false;
  std::array<const char*, 5> lines = INTRO_LINES;
  KeyCode skip_key = key_of(Command::Confirm);
  Vec2 marker_position{0.0f, -0.55f};  // window units from the centre, y down
  Vec2 marker_velocity{0.0f, 0.3f};    // window units per second

  void enter(KeyMap& keys, ScreenFade& fade, ResourceFactory& resources);
  PhaseSwitch update(float dt, const KeyMap& keys, ScreenFade& fade);
  void render(Canvas& canvas, GlyphCache* glyphs) const;
};
