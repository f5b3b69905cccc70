#include "game/title_phase.h"

#include "game/phase.h"

namespace {

constexpr float BLINK_PERIOD = 1.0f;       // seconds shown, then seconds hidden
constexpr float EXIT_FADE_DURATION = 1.0f;  // seconds
constexpr double PRESS_ENTER_X = 200.0;     // top-left corner, window pixels
constexpr double PRESS_ENTER_Y = 475.0;

}  // namespace

void TitlePhase::enter(KeyMap& keys, ScreenFade& fade, ResourceFactory& resources) {
  register_key(keys, start_key, KeyState::Up);
  reset_fade(fade);
  title_image.load(resources, TITLE_IMAGE);
  press_enter_image.load(resources, PRESS_ENTER_IMAGE);
  blink_timer = BLINK_PERIOD;
  press_enter_visible = true;
}

PhaseSwitch TitlePhase::update(float dt, const KeyMap& keys, ScreenFade& fade) {
  // Start key: Held counts too, so Enter held into the title starts it at once.
  const KeyState start = key_state(keys, start_key);
  if (keys.contains(start_key) && !started && (start == KeyState::Pressed || start == KeyState::Held)) {
    started = true;
    start_exit_fade(fade, EXIT_FADE_DURATION);
  }

  // Blink, at most one toggle per update; it goes on during the fade.
  blink_timer -= dt;
  if (blink_timer < 0.0f) {
    blink_timer += BLINK_PERIOD;
    press_enter_visible = !press_enter_visible;
  }

  if (started && !fade.active) return std::make_unique<Phase>(Phase{IntroPhase()});
  return nullptr;
}

void TitlePhase::prepare(ResourceFactory& resources) {
  title_image.prepare(resources);
  press_enter_image.prepare(resources);
}

void TitlePhase::render(Canvas& canvas, GlyphCache* /*glyphs*/) const {
  const Transform window_pixels = Transform::identity();
  if (title_image.loaded()) title_image.draw(canvas, window_pixels, 0.0, 0.0);
  if (press_enter_visible && press_enter_image.loaded()) {
    press_enter_image.draw(canvas, window_pixels, PRESS_ENTER_X, PRESS_ENTER_Y);
  }
}
