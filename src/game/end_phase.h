// The end: five full-window colour flashes, then the heart in the middle with
// the closing lines and credits below it, one entry every three seconds, while
// the marker circles the heart. Then a four-second fade to grey and a new title.
// No game key does anything here.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "core/gamepad_keys.h"
#include "core/keys.h"
#include "drawing/canvas.h"
#include "drawing/texture_file.h"
#include "drawing/window_units.h"
#include "game/fade.h"
#include "player/player_ghosts.h"

struct Phase;
using PhaseSwitch = std::unique_ptr<Phase>;
class GlyphCache;

inline constexpr float ENTRY_TIME = 3.0f;        // seconds per entry
inline constexpr float FLASH_STEP_TIME = 0.75f;  // seconds per flash step
inline constexpr float END_FADE_TIME = 4.0f;     // seconds of the closing fade to grey
inline constexpr std::uint32_t END_TEXT_POINTS = 20;
inline constexpr double END_TEXT_X = WINDOW_CENTRE;
inline constexpr double END_TEXT_BASELINE = 650.0;
inline constexpr double END_LINE_ADVANCE = 30.0;

inline constexpr std::array<Colour, 5> FLASH_COLOURS{{
    {60.0f / 255.0f, 160.0f / 255.0f, 208.0f / 255.0f, 1.0f},  // blue
    {255.0f / 255.0f, 64.0f / 255.0f, 64.0f / 255.0f, 1.0f},   // red
    {57.0f / 255.0f, 230.0f / 255.0f, 57.0f / 255.0f, 1.0f},   // green
    {255.0f / 255.0f, 166.0f / 255.0f, 64.0f / 255.0f, 1.0f},  // orange
    {0.0f, 0.0f, 0.0f, 0.0f},                                  // transparent
}};

// Shown in order, three seconds each; a text given twice stays for six, an
// empty one is a pause.
inline constexpr std::array<const char*, 13> END_ENTRIES{
    "and so i found the light.\nTHE WAY IN IS DOWN.",
    "and so i found the light.\nTHE WAY IN IS DOWN.",
    "thanks for following a tiny\nspark all the way.",
    "thanks for following a tiny\nspark all the way.",
    "",
    "for each of those\nwho look into this well.",
    "for each of those\nwho look into this well.",
    "",
    "made with care, curiosity and a lot of triangles by",
    "Glimmerwell team\nDecember 2026",
    "this version was remade as winter began",
    "",
    "THANKS FOR PLAYING",
};

struct EndPhase {
  static constexpr PadMode PAD_MODE = PadMode::Play;  // waits for nothing
  static constexpr const char* HEART_IMAGE = "heart.png";  // texture file (texture_file.h)
  PlayerGhosts ghosts;
  std::size_t entry_index = 0;  // the entry shown
  std::size_t flash_step = 0;   // flash steps started, 0 to 5
  float entry_timer = 0.0f;     // seconds into the current entry
  bool finished = false;        // every entry has been shown
  bool flashing = true;         // the opening flashes are running
  std::array<const char*, 13> entries = END_ENTRIES;
  Vec2 marker_position{0.25f, 0.0f};  // (radius in window units, angle in radians)
  Vec2 marker_velocity{0.0f, 3.0f};   // change per second
  TextureFile heart_image;  // none until enter

  void enter(KeyMap& keys, ScreenFade& fade, ResourceFactory& resources);
  PhaseSwitch update(float dt, const KeyMap& keys, ScreenFade& fade);
  // The heart's set for the scale the picture is shown at (texture_file.h).
  void prepare(ResourceFactory& resources);
  void render(Canvas& canvas, GlyphCache* glyphs) const;
};
