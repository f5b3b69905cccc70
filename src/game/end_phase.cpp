/*
 * Runs in two stages: update starts one fade after another while flashing, then counts time
 * through the entries and moves the marker. Passing the last entry starts the exit fade, and the
 * switch to the title waits for it to end. Fades are only started here and must be advanced
 * between updates, or the phase never moves on.
 */
#include "game/end_phase.h"

#include "drawing/text.h"
#include "drawing/window_units.h"
#include "game/phase.h"

void EndPhase::enter(KeyMap&, ScreenFade&, ResourceFactory& resources) {
  heart_image.load(resources, HEART_IMAGE);
}

void EndPhase::prepare(ResourceFactory& resources) { heart_image.prepare(resources); }

PhaseSwitch EndPhase::update(float dt, const KeyMap&, ScreenFade& fade) {
  if (flashing) {
    // Each step starts once the previous one is over, from whatever colour the
    // overlay holds (opaque grey on arrival).
    if (!fade.active) {
      if (flash_step < FLASH_COLOURS.size()) {
        start_fade(fade, FLASH_COLOURS[flash_step], FLASH_STEP_TIME);
        ++flash_step;
      } else {
        flashing = false;
      }
    }
  } else {
    if (!finished) {
      entry_timer += dt;
      if (entry_timer > ENTRY_TIME) {
        entry_timer -= ENTRY_TIME;  // the remainder carries, so entries never drift
        ++entry_index;
        if (entry_index == entries.size()) {
          finished = true;
          start_exit_fade(fade, END_FADE_TIME);
        }
      }
    }
    // x is the radius and y the angle, so a velocity of (0, 3) circles at a steady 0.25, once in
    // about 2.1 seconds, and goes on through the closing fade.
    marker_position = {marker_position.x + marker_velocity.x * dt,
                       marker_position.y + marker_velocity.y * dt};
    ghosts.push(marker_position);
  }

  if (finished && !fade.active) return std::make_unique<Phase>(Phase{TitlePhase()});
  return nullptr;
}

void EndPhase::render(Canvas& canvas, GlyphCache* glyphs) const {
  const Transform base = Transform::identity();
  if (heart_image.loaded()) {
    const ViewCentre centre = view_centre(canvas);
    heart_image.draw(canvas, base, centre.x - heart_image.width() / 2.0,
                     centre.y - heart_image.height() / 2.0);
  }
  // Once finished, entry_index is entries.size(), so this test also keeps the lookup in range.
  if (!finished && glyphs) {
    draw_text_lines(canvas, *glyphs, entries[entry_index], END_TEXT_POINTS, TextAnchor::Centre,
                    END_TEXT_X, END_TEXT_BASELINE, END_LINE_ADVANCE, base);
  }
  const Transform units = window_units(canvas);
  ghosts.draw_trail([&](Vec2 point, Colour colour) {
    draw_polar_marker(canvas, point.x, point.y, colour, units);
  });
}
