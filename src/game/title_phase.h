// The title screen: the title image and a blinking press-enter image; Enter
// fades the window to grey over one second and hands over to the intro.
#pragma once

#include <memory>

#include "core/gamepad_keys.h"
#include "core/keys.h"
#include "drawing/canvas.h"
#include "drawing/texture_file.h"
#include "game/fade.h"

struct Phase;
using PhaseSwitch = std::unique_ptr<Phase>;
class GlyphCache;

struct TitlePhase {
  static constexpr PadMode PAD_MODE = PadMode::Menu;  // the south button starts, as Enter
  static constexpr const char* TITLE_IMAGE = "title.png";  // texture files (texture_file.h)
  static constexpr const char* PRESS_ENTER_IMAGE = "press_enter.png";
  TextureFile title_image;        // none until enter
  TextureFile press_enter_image;
  float blink_timer = 0.0f;  // seconds until the press-enter image toggles
  bool press_enter_visible = true;
  bool started = false;  // Enter accepted; never cleared
  KeyCode start_key = key_of(Command::Confirm);

  void enter(KeyMap& keys, ScreenFade& fade, ResourceFactory& resources);
  PhaseSwitch update(float dt, const KeyMap& keys, ScreenFade& fade);
  // The images' sets for the scale the picture is shown at (texture_file.h).
  void prepare(ResourceFactory& resources);
  void render(Canvas& canvas, GlyphCache* glyphs) const;
};
