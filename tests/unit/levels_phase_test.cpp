// The levels phase: what it does with each player event, the zoom to the next
// level, the end after the tenth, and where its frame puts things on screen.
// Runs on the real level images, with the current layer swapped for a small
// hand-made one where a test needs a particular spot.
#include <gtest/gtest.h>

#include <cmath>

#include "glyph_cache.h"
#include "phase_driver.h"
#include "tile_mesh_cache.h"
#include "../support/sound_spy.h"

namespace {

using Levels = PhaseDriver<LevelsPhase>;

class LevelsPhaseTest : public testing::Test {
 protected:
  SoundSpy sounds;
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

  const auto lists = levels.canvas.calls_of<TriangleListCall>();
  ASSERT_EQ(lists.size(), 4u + 1u + GHOST_COUNT);
  const Colour pass_colours[] = {GROUND_COLOUR, DEADLY_COLOUR, GOAL_COLOUR, CHECKPOINT_COLOUR};
  const TileType pass_types[] = {TileType::Ground, TileType::Deadly, TileType::Goal,
                                 TileType::Checkpoint};
  const Transform camera = phase().level_transform(levels.canvas);
  // The five layers, depth 0 to 4, meshed for this camera (the cache's own
  // tests compare what it covers with draw_tiles).
  TileMeshCache meshes;
  meshes.prepare(phase().collection, camera, levels.canvas.view_width(),
                 levels.canvas.view_height());
  for (std::size_t pass = 0; pass < 4; ++pass) {
    EXPECT_EQ(lists[pass]->colour, pass_colours[pass]);
    const std::span<const Vec2> cached = meshes.pass(pass_types[pass]).vertices;
    const std::vector<Vec2> expected(cached.begin(), cached.end());
    EXPECT_FALSE(pass_types[pass] == TileType::Ground && expected.empty());
    std::vector<Vec2> drawn;
    for (const auto& batch : lists[pass]->batches) drawn.insert(drawn.end(), batch.begin(), batch.end());
    EXPECT_EQ(drawn, expected) << "pass " << pass;
  }

  // The marker's apex: straight above the window centre, radius_at(20) x 800 pixels away.
  const Vec2 apex = lists[4]->batches.at(0).at(0);
  const float radius = phase().collection.current().radius_at(START_POSITION.r);
  EXPECT_NEAR(apex.x, 400.0f, 1e-3f);
  EXPECT_NEAR(apex.y, 400.0f - radius * 800.0f, 1e-3f);
  EXPECT_EQ(lists[4]->colour, MARKER_COLOUR);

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
