// The levels phase: what it does with each player event, the zoom to the next
// level, the end after the tenth, and where its frame puts things on screen.
// Runs on the real level images, with the current layer swapped for a small
// hand-made one where a test needs a particular spot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "drawing/glyph_cache.h"
#include "phase_driver.h"
#include "../support/sound_recorder.h"

namespace {

// The camera's turns: 2 pi and pi / 2 rounded once to single precision, bit
// for bit, so the turn of every frame, and with it its picture, is fixed.
static_assert(FULL_TURN == 6.2831855f && QUARTER_TURN == 1.5707964f);

using Levels = PhaseDriver<LevelsPhase>;

class LevelsPhaseTest : public testing::Test {
 protected:
  // Records the effects from before the phase is built.
  SoundRecorder sounds;
  Levels levels;

  LevelsPhase& phase() { return levels.phase; }

  // Replaces the current layer with `rings` x `cells` of Empty cells with a
  // floor under the start point, keeping where the layer sits on screen.
  TileSet& custom_layer(std::size_t rings = 32, std::size_t cells = 40) {
    TileSet& slot = phase().collection.slot_at(1);
    const RingRadii radii = slot.radii;
    slot = TileSet::with_size(rings, cells);
    slot.radii = radii;
    for (std::size_t p = 0; p < cells; ++p) slot.set_tile_type(19, p, TileType::Ground);
    return slot;
  }
  // Puts the player's feet on the cell (r_idx, p_idx) of type `type`.
  void stand_on(std::size_t r_idx, std::size_t p_idx, TileType type) {
    phase().collection.slot_at(1).set_tile_type(r_idx, p_idx, type);
    phase().player.position = {static_cast<float>(r_idx) + 1.005f, static_cast<float>(p_idx) + 0.5f};
  }
  // Steps until the respawn glide is over.
  void finish_glide() {
    while (phase().player.respawning) levels.step();
  }
};

TEST_F(LevelsPhaseTest, StartsOnLevelOneWithItsTextsAndClearsTheIntroGrey) {
  Levels fresh(ScreenFade{FADE_GREY});
  EXPECT_EQ(fresh.fade.colour, (Colour{0, 0, 0, 0}));
  EXPECT_EQ(fresh.phase.caption, LEVELS[0].caption);
  EXPECT_EQ(fresh.phase.tutorial, LEVELS[0].tutorial);
  EXPECT_EQ(fresh.phase.player.position, START_POSITION);
  for (KeyCode key : {KEY_LEFT, KEY_RIGHT, KEY_SPACE}) EXPECT_EQ(fresh.keys.count(key), 1u);
}

TEST_F(LevelsPhaseTest, DyingGlidesToTheStartOrToTheStoredCheckpoint) {
  custom_layer();
  stand_on(8, 30, TileType::Deadly);
  levels.step();
  EXPECT_EQ(sounds.take(), std::vector<Sound>{Sound::Cuack});
  finish_glide();
  EXPECT_EQ(phase().player.position, START_POSITION);

  stand_on(5, 12, TileType::Checkpoint);
  levels.step();
  EXPECT_TRUE(phase().checkpoint_set);
  EXPECT_EQ(phase().checkpoint, (CheckpointCell{5, 12}));
  stand_on(8, 30, TileType::Deadly);
  levels.step();
  finish_glide();
  EXPECT_EQ(phase().player.position, (PolarPoint{6.5f, 12.5f}));
  EXPECT_TRUE(phase().checkpoint_set);  // it stays stored
  EXPECT_EQ(sounds.take(), (std::vector<Sound>{Sound::Chiuss, Sound::Cuack}));
}

TEST_F(LevelsPhaseTest, TheCheckpointSoundPlaysOncePerNewCell) {
  custom_layer();
  stand_on(5, 12, TileType::Checkpoint);
  phase().collection.slot_at(1).set_tile_type(5, 13, TileType::Checkpoint);
  for (int i = 0; i < 120; ++i) levels.step();
  EXPECT_EQ(sounds.take(), std::vector<Sound>{Sound::Chiuss});
  // Run right onto the neighbouring checkpoint cell.
  levels.press(KEY_RIGHT);
  while (phase().checkpoint == CheckpointCell{5, 12}) levels.step();
  EXPECT_EQ(phase().checkpoint, (CheckpointCell{5, 13}));
  EXPECT_EQ(sounds.take(), std::vector<Sound>{Sound::Chiuss});
}

TEST_F(LevelsPhaseTest, AGoalShowsTheNextTextsAtOnceAndTheNextLevelAfterTheZoom) {
  custom_layer();
  stand_on(5, 12, TileType::Checkpoint);
  levels.step();
  stand_on(8, 30, TileType::Goal);
  levels.step();
  EXPECT_EQ(phase().level, 1u);
  EXPECT_EQ(phase().caption, LEVELS[1].caption);
  EXPECT_EQ(phase().tutorial, LEVELS[1].tutorial);
  EXPECT_FALSE(phase().checkpoint_set);
  EXPECT_TRUE(phase().collection.zooming);
  EXPECT_EQ(sounds.take(), (std::vector<Sound>{Sound::Chiuss, Sound::Zoom}));

  const TileSet level_two = TileSet::load(LEVELS[1].file);
  int updates = 0;
  while (phase().collection.zooming) {
    levels.step();
    ++updates;
  }
  EXPECT_EQ(updates, 61);  // the 61st update after the goal ends the zoom
  EXPECT_EQ(phase().collection.current().tiles, level_two.tiles);
  EXPECT_EQ(phase().player.position, START_POSITION);  // the glide ended with it
  EXPECT_FALSE(phase().player.respawning);
}

TEST_F(LevelsPhaseTest, TheTenthGoalFadesToTheEndWithoutAZoom) {
  phase().level = LEVEL_COUNT - 1;
  phase().caption = phase().captions[LEVEL_COUNT - 1];
  phase().tutorial = phase().tutorials[LEVEL_COUNT - 1];
  EXPECT_EQ(phase().caption, "");
  EXPECT_EQ(phase().tutorial, "");
  custom_layer();
  stand_on(8, 30, TileType::Goal);
  EXPECT_EQ(levels.step(), nullptr);
  EXPECT_TRUE(phase().finished);
  EXPECT_FALSE(phase().collection.zooming);
  EXPECT_TRUE(levels.fade.active);
  EXPECT_EQ(levels.fade.to, FADE_GREY);
  EXPECT_EQ(sounds.take(), std::vector<Sound>{Sound::Zoom});
  int updates = 1;
  PhaseSwitch next;
  while (!next) {
    next = levels.step();
    ++updates;
  }
  EXPECT_EQ(updates, 122);  // 121 updates of fade, then the switch
  EXPECT_TRUE(std::holds_alternative<EndPhase>(next->value));
  EXPECT_EQ(levels.fade.colour, FADE_GREY);
}

TEST_F(LevelsPhaseTest, TheFrameDrawsFourPassesOverFiveDepthsThenTheMarkerAboveTheCentre) {
  auto glyphs = GlyphCache::open("assets/fonts/FiraSans-Regular.ttf");
  ASSERT_TRUE(glyphs);
  levels.canvas.reset();
  phase().render(levels.canvas, glyphs.get());

  // Every pass draws, depth 0 to 4, the layers that have cells of its type,
  // each under the camera, at its own radii, in the pass's colour.
  const Transform camera = phase().level_transform(levels.canvas);
  const auto meshes = levels.canvas.calls_of<LayerMeshCall>();
  std::size_t next = 0;
  for (const TilePass& pass : TILE_PASSES) {
    SCOPED_TRACE(static_cast<int>(pass.type));
    for (std::size_t depth = 0; depth < DEPTH_COUNT; ++depth) {
      const TileSet& layer = phase().collection.slot_at(depth);
      if (std::count(layer.tiles.begin(), layer.tiles.end(), pass.type) == 0) continue;
      ASSERT_LT(next, meshes.size());
      const LayerMeshCall& call = *meshes[next++];
      EXPECT_EQ(call.colour, pass.colour);
      EXPECT_EQ(call.part, static_cast<std::size_t>(pass.type));
      EXPECT_EQ(call.t, camera);
      EXPECT_EQ(call.placement, (LayerPlacement{layer.radii.inner, layer.radii.outer,
                                                static_cast<float>(layer.num_r())}));
      EXPECT_EQ(call.mesh, phase().layer_meshes.at(phase().collection, depth));
    }
  }
  EXPECT_EQ(next, meshes.size());
  // The tiles come first, then the trail (the marker and its ghosts).
  const auto lists = levels.canvas.calls_of<TriangleListCall>();
  ASSERT_EQ(lists.size(), 1u + GHOST_COUNT);
  ASSERT_TRUE(std::holds_alternative<LayerMeshCall>(levels.canvas.calls.front()));

  // The marker's apex: straight above the window centre, radius_at(20) x 800 pixels away.
  const Vec2 apex = lists[0]->batches.at(0).at(0);
  const float radius = phase().collection.current().radius_at(START_POSITION.r);
  EXPECT_NEAR(apex.x, 400.0f, 1e-3f);
  EXPECT_NEAR(apex.y, 400.0f - radius * 800.0f, 1e-3f);
  EXPECT_EQ(lists[0]->colour, MARKER_COLOUR);

  // The caption's three lines on baselines 28, 49 and 70; the tutorial centred on 786.
  const auto glyph_calls = levels.canvas.calls_of<GlyphCall>();
  ASSERT_FALSE(glyph_calls.empty());
  double left = 800, lowest_caption = 0, tutorial_top = 800;
  for (const GlyphCall* g : glyph_calls) {
    if (g->y < 400) {
      left = std::min(left, g->x);
      lowest_caption = std::max(lowest_caption, g->y + g->h);
    } else {
      tutorial_top = std::min(tutorial_top, g->y);
    }
  }
  EXPECT_NEAR(left, 14.0, 2.0);
  EXPECT_NEAR(lowest_caption, 70.0, 6.0);  // descenders hang a little below the last baseline
  EXPECT_NEAR(tutorial_top, 786.0 - 14.0, 3.0);
}

TEST_F(LevelsPhaseTest, LayersAreMeshedOnlyWhenTheirCellsChangeNotWhileTurningOrZooming) {
  phase().render(levels.canvas, nullptr);
  EXPECT_EQ(phase().layer_meshes.meshes_made(), 4);  // levels 1 to 4; depth 0 has no cells
  phase().collection.start_zoom();
  for (int update = 0; update < 60; ++update) {
    phase().collection.update(1.0f / 120.0f);
    phase().player.position.p += 0.1f;
    phase().render(levels.canvas, nullptr);
  }
  EXPECT_EQ(phase().layer_meshes.meshes_made(), 4);
  phase().collection.update(1.0f / 120.0f);  // the zoom ends: level 5 comes in at depth 4
  phase().render(levels.canvas, nullptr);
  EXPECT_EQ(phase().layer_meshes.meshes_made(), 5);
  // Level 1, now at depth 0 (600 to 800 pixels from the centre), is beyond the
  // window's corners (566 pixels) and is not drawn; levels 2 to 5 are.
  levels.canvas.reset();
  phase().render(levels.canvas, nullptr);
  const LayerMesh* level_one = phase().layer_meshes.at(phase().collection, 0);
  ASSERT_NE(level_one, nullptr);
  std::set<const LayerMesh*> drawn;
  for (const LayerMeshCall* call : levels.canvas.calls_of<LayerMeshCall>()) drawn.insert(call->mesh);
  EXPECT_EQ(drawn.count(level_one), 0u);
  EXPECT_EQ(drawn.size(), 4u);
  // A cell changed in place is meshed again.
  phase().collection.slot_at(1).set_tile_type(0, 0, TileType::Deadly);
  phase().render(levels.canvas, nullptr);
  EXPECT_EQ(phase().layer_meshes.meshes_made(), 6);
}

TEST_F(LevelsPhaseTest, TheCameraPutsThePlayersAngleAboveTheCentreAndHigherCellsToTheRight) {
  const TileSet& layer = custom_layer(32, 40);
  phase().player.position = {20.0f, 10.0f};  // a quarter of the way round this layer
  const Transform camera = phase().level_transform(levels.canvas);
  const auto on_screen = [&](float p) {
    const float angle = layer.angle_at(p);
    return camera.apply(Vec2{0.25f * std::cos(angle), 0.25f * std::sin(angle)});
  };
  EXPECT_NEAR(on_screen(10.0f).x, 400.0f, 1e-3f);
  EXPECT_NEAR(on_screen(10.0f).y, 200.0f, 1e-3f);
  EXPECT_GT(on_screen(11.0f).x, 400.0f);
  EXPECT_LT(on_screen(9.0f).x, 400.0f);
}

}  // namespace
