/*
 * Plays the levels: update runs the layers' zoom, then the player against the current layer,
 * records the trail and acts on the one event returned. Reaching a goal advances level, which
 * indexes the text columns, and after the last one the exit fade leads to EndPhase. render is
 * const and takes its meshes from layer_meshes, so prepare has to run between an update and the
 * drawing. Positions stay in cell units (r, p) until they are drawn.
 */
#include "game/levels_phase.h"

#include "core/sound.h"
#include "drawing/text.h"
#include "game/end_phase.h"
#include "game/phase.h"

namespace {

// The pointer to member picks the column; entries keep the order of LEVELS, so one index fits all
// three vectors.
std::vector<std::string> level_column(const char* LevelTexts::*field) {
  std::vector<std::string> out;
  for (const LevelTexts& level : LEVELS) out.emplace_back(level.*field);
  return out;
}

}  // namespace

// Members initialise in declaration order: level_files has to stay declared before collection,
// whose config reads it.
LevelsPhase::LevelsPhase()
    : level_files(level_column(&LevelTexts::file)),
      captions(level_column(&LevelTexts::caption)),
      tutorials(level_column(&LevelTexts::tutorial)),
      collection(CollectionConfig{level_files, LEVEL_DEPTH_RADII}),
      player(START_POSITION, PlayerSettings{}) {}

void LevelsPhase::enter(KeyMap& keys, ScreenFade& fade, ResourceFactory&) {
  reset_fade(fade);
  caption = captions[level];
  tutorial = tutorials[level];
  register_key(keys, player.settings.key_left, KeyState::Up);
  register_key(keys, player.settings.key_right, KeyState::Up);
  register_key(keys, player.settings.key_jump, KeyState::Up);
}

PhaseSwitch LevelsPhase::update(float dt, const KeyMap& keys, ScreenFade& fade) {
  collection.update(dt);
  const PlayerEvent event = player.update(dt, keys, collection.current());
  ghosts.push({player.position.r, player.position.p});

  switch (event.kind) {
    case PlayerEventKind::NoEvent:
      break;
    case PlayerEventKind::CheckpointReached: {
      const CheckpointCell cell{event.r_idx, event.p_idx};
      // The stored cell reported again changes nothing and stays silent; another cell replaces it.
      if (!(checkpoint_set && checkpoint == cell)) {
        checkpoint_set = true;
        checkpoint = cell;
        play_sound(Sound::Chiuss, Repeat::Times(0), 1.0f);
      }
      break;
    }
    case PlayerEventKind::Died:
      respawn();
      play_sound(Sound::Cuack, Repeat::Times(0), 1.0f);
      break;
    case PlayerEventKind::GoalReached:
      ++level;
      // Cleared before respawn() below, so the player starts the next level at START_POSITION
      // rather than at a cell of the finished one.
      checkpoint_set = false;
      checkpoint = {};
      // Finishing index 9 makes level 10, one past the last text, so the captions are not read
      // again.
      if (level >= level_files.size()) {
        finished = true;
        start_exit_fade(fade, LEVELS_EXIT_FADE_TIME);
      } else {
        collection.start_zoom();
        caption = captions[level];
        tutorial = tutorials[level];
      }
      respawn();
      play_sound(Sound::Zoom, Repeat::Times(0), 1.0f);
      break;
  }

  if (collection.zooming) return nullptr;
  if (finished && !fade.active) return std::make_unique<Phase>(Phase{EndPhase()});
  return nullptr;
}

void LevelsPhase::prepare(ResourceFactory& resources) { layer_meshes.prepare(resources, collection); }

// For example, a stored cell (3, 7) gives the point (4.5, 7.5).
void LevelsPhase::respawn() { player.respawn_at(respawn_point(checkpoint_set, checkpoint)); }

// The camera turns the player's angle, p FULL_TURN / num_p, a quarter turn
// further, to straight above the window centre (single precision).
Transform LevelsPhase::level_transform(const Canvas& canvas) const {
  const float num_p = static_cast<float>(collection.current().num_p());
  // With p at a quarter of num_p the angle is minus half a turn; at p 0 it is minus a quarter.
  const float theta = -(player.position.p * FULL_TURN / num_p + QUARTER_TURN);
  return window_units(canvas).rotated(theta);
}

// What TileSet::draw_tiles draws for each pass, layer after layer, from the
// meshes made when the layers last changed: the camera and the radii are the
// draw's arguments, so a turning or zooming frame remakes nothing.
void LevelsPhase::draw_tiles(Canvas& canvas, const Transform& camera) const {
  // Passes form the outer loop, so the ground of all layers is drawn before the deadly tiles of
  // any layer.
  for (const TilePass& pass : TILE_PASSES) {
    const auto part = static_cast<std::size_t>(pass.type);
    for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
      const LayerMesh* mesh = layer_meshes.at(collection, depth);
      if (!mesh || mesh->parts().size(part) == 0) continue;
      if (beyond_view(collection, depth, canvas.view_width(), canvas.view_height())) continue;
      const TileSet& layer = collection.slot_at(depth);
      const LayerPlacement placement{layer.radii.inner, layer.radii.outer,
                                     static_cast<float>(layer.num_r())};
      canvas.layer_mesh(camera, *mesh, part, placement, pass.colour);
    }
  }
}

void LevelsPhase::render(Canvas& canvas, GlyphCache* glyphs) const {
  const Transform camera = level_transform(canvas);

  draw_tiles(canvas, camera);

  const TileSet& layer = collection.current();
  ghosts.draw_trail([&](Vec2 point, Colour colour) {
    // x holds r and y holds p; older points are also placed by the layer that is current now.
    draw_polar_marker(canvas, layer.radius_at(point.x), layer.angle_at(point.y), colour, camera);
  });

  if (glyphs) {
    const Transform base = Transform::identity();
    draw_text_lines(canvas, *glyphs, caption, CAPTION_POINTS, TextAnchor::Left, CAPTION_X,
                    CAPTION_BASELINE, LEVEL_LINE_ADVANCE, base);
    draw_text_lines(canvas, *glyphs, tutorial, CAPTION_POINTS, TextAnchor::Centre, TUTORIAL_X,
                    TUTORIAL_BASELINE, LEVEL_LINE_ADVANCE, base);
  }
}
