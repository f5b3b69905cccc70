// The game itself: the ten levels in play order around a camera that keeps the
// character at the top of the window. Each update advances the zoom, moves the
// player, records the trail and reacts to what the player touched; each frame
// draws the five layers, the character with its trail, and the level's text.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/gamepad_keys.h"
#include "core/keys.h"
#include "drawing/canvas.h"
#include "drawing/window_units.h"
#include "game/fade.h"
#include "player/player.h"
#include "player/player_ghosts.h"
#include "world/layer_mesh_cache.h"
#include "world/tile_set_collection.h"

struct Phase;
using PhaseSwitch = std::unique_ptr<Phase>;
class GlyphCache;

inline constexpr std::size_t LEVEL_COUNT = 10;
inline constexpr PolarPoint START_POSITION{20.0f, 0.0f};  // where every level begins
inline constexpr PolarPoint RESPAWN_OFFSET{1.5f, 0.5f};  // checkpoint cell to respawn point
inline constexpr float LEVELS_EXIT_FADE_TIME = 1.0f;  // seconds

inline constexpr Colour GROUND_COLOUR{0.235f, 0.627f, 0.816f, 1.0f};
inline constexpr Colour DEADLY_COLOUR{1.0f, 0.251f, 0.251f, 1.0f};
inline constexpr Colour GOAL_COLOUR{0.0f, 0.0f, 0.0f, 0.0f};  // goals are invisible
inline constexpr Colour CHECKPOINT_COLOUR{0.224f, 0.902f, 0.224f, 1.0f};

// The four tile passes, back to front.
struct TilePass {
  TileType type;
  Colour colour;
};
inline constexpr std::array<TilePass, 4> TILE_PASSES{{
    {TileType::Ground, GROUND_COLOUR},
    {TileType::Deadly, DEADLY_COLOUR},
    {TileType::Goal, GOAL_COLOUR},
    {TileType::Checkpoint, CHECKPOINT_COLOUR},
}};

inline constexpr std::uint32_t CAPTION_POINTS = 14;
inline constexpr double CAPTION_X = 14.0;
inline constexpr double CAPTION_BASELINE = 28.0;
inline constexpr double TUTORIAL_X = WINDOW_CENTRE;
inline constexpr double TUTORIAL_BASELINE = 786.0;
inline constexpr double LEVEL_LINE_ADVANCE = 21.0;

struct LevelTexts {
  const char* file;
  const char* caption;
  const char* tutorial;
};

inline constexpr std::array<LevelTexts, LEVEL_COUNT> LEVELS{{
    {"level_01.png",
     "the rim is wide and quiet.\nthe ground curves under me,\nso every road must lead inward.",
     "TUTORIAL: move our intrepid friend with left and right cursors"},
    {"level_02.png", "the floor breaks into steps and little hills;\ni have to hop now.",
     "TUTORIAL: jump using space bar; the longer you press it the higher you'll reach"},
    {"level_03.png", "red means no. i learned that the hard way.",
     "TUTORIAL: avoid red zone if you care for this little fellah"},
    {"level_04.png", "green places remember me, and\ni can start again where i stood.",
     "TUTORIAL: green zones are cool; they save your position in case you miss a jump"},
    {"level_05.png", "the rings grow narrower.\ni hear the glow humming somewhere below.", ""},
    {"level_06.png", "every drop inward is a little deeper,\nand every way back up is a bit harder.", ""},
    {"level_07.png", "i have stopped counting all the rings i have left\nbehind me, going down.", ""},
    {"level_08.png", "it is brighter here, and so warm.\ni think i am very close by now.", ""},
    {"level_09.png", "one ring left to go.\nwhatever is in the middle is waiting now.", ""},
    {"level_10.png", "", ""},
}};

struct CheckpointCell {
  std::size_t r_idx = 0;
  std::size_t p_idx = 0;
  friend bool operator==(const CheckpointCell&, const CheckpointCell&) = default;
};

// Where a death sends the player: above the stored checkpoint cell, or the start.
constexpr PolarPoint respawn_point(bool checkpoint_set, CheckpointCell checkpoint) {
  if (!checkpoint_set) return START_POSITION;
  return {static_cast<float>(checkpoint.r_idx) + RESPAWN_OFFSET.r,
          static_cast<float>(checkpoint.p_idx) + RESPAWN_OFFSET.p};
}

struct LevelsPhase {
  static constexpr PadMode PAD_MODE = PadMode::Play;  // the south button jumps, as Space
  std::vector<std::string> level_files;
  std::vector<std::string> captions;
  std::vector<std::string> tutorials;
  TileSetCollection collection;
  Player player;
  PlayerGhosts ghosts;
  std::size_t level = 0;  // level being played, 0 to 9; 10 once the last is done
  CheckpointCell checkpoint;
  bool checkpoint_set = false;
  std::string caption;
  std::string tutorial;
  bool finished = false;  // the tenth level is done and the fade to the end is running
  // The layers' meshes, made by the factory of the canvas the phase renders on.
  LayerMeshCache layer_meshes;

  // Reads the first four level images.
  LevelsPhase();

  void enter(KeyMap& keys, ScreenFade& fade, ResourceFactory& resources);
  PhaseSwitch update(float dt, const KeyMap& keys, ScreenFade& fade);
  // Makes the meshes of the layers loaded since the last call (after enter and after each update).
  void prepare(ResourceFactory& resources);
  void render(Canvas& canvas, GlyphCache* glyphs) const;

  // Camera: the player's angle straight above the window centre, 1.0 world unit = view width.
  Transform level_transform(const Canvas& canvas) const;
  // The four tile passes, each over depths 0 to 4: one layer mesh draw per
  // layer that has cells of the pass's type, unless it lies beyond the window.
  // Draws the meshes as of the last prepare.
  void draw_tiles(Canvas& canvas, const Transform& camera) const;

 private:
  void respawn();
};
