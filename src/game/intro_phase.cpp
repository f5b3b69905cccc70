/*
 * Steps through a timed schedule of text lines, moves a marker with its trail, and hands over to
 * LevelsPhase. update owns the timers and line_index; render only reads what it left. The last gap
 * sets finished and starts the exit fade, and the switch waits until that fade is inactive.
 */
#include "game/intro_phase.h"

#include "drawing/text.h"
#include "drawing/window_units.h"
#include "game/phase.h"

void IntroPhase::enter(KeyMap& keys, ScreenFade& fade, ResourceFactory&) {
  register_key(keys, skip_key, KeyState::Up);
  reset_fade(fade);
}

PhaseSwitch IntroPhase::update(float dt, const KeyMap& keys, ScreenFade& fade) {
  // The line schedule: a gap, a line, a gap, ... and a gap after the last line.
  if (!finished) {
    if (line_visible) {
      show_timer += dt;
      // Only Pressed counts, so a key in state Held does not skip a line.
      const bool skipped = key_state(keys, skip_key) == KeyState::Pressed;
      if (show_timer > LINE_SHOW_TIME || skipped) {
        show_timer = 0.0f;
        line_visible = false;
        ++line_index;
      }
    } else {
      gap_timer += dt;
      if (gap_timer > LINE_GAP_TIME) {
        gap_timer = 0.0f;
        // line_index moved on when the line was hidden: after the fifth it is 5, past the end, so
        // no line may be shown again.
        if (line_index == lines.size()) {
          finished = true;
          start_exit_fade(fade, INTRO_FADE_TIME);
        } else {
          line_visible = true;
        }
      }
    }
  }

  // The marker falls for ever, wrapping from below the window to above it.
  float y = marker_position.y + marker_velocity.y * dt;
  if (y > INTRO_MARKER_WRAP) y = -INTRO_MARKER_WRAP;
  marker_position = {marker_position.x + marker_velocity.x * dt, y};
  ghosts.push(marker_position);

  if (finished && !fade.active) return std::make_unique<Phase>(Phase{LevelsPhase()});
  return nullptr;
}

void IntroPhase::render(Canvas& canvas, GlyphCache* glyphs) const {
  const Transform base = Transform::identity();
  if (line_visible && !finished && glyphs) {
    draw_text_lines(canvas, *glyphs, lines[line_index], INTRO_TEXT_POINTS, TextAnchor::Centre,
                    INTRO_TEXT_X, INTRO_TEXT_BASELINE, 0.0, base);
  }
  const Transform units = window_units(canvas);
  ghosts.draw_trail([&](Vec2 point, Colour colour) {
    draw_flat_marker(canvas, point.x, point.y, colour, units);
  });
}
