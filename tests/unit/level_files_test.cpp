// The committed level images against their text sources in tools/levels, the
// rules every level keeps (a floor under the start, a goal, closed innermost
// and outermost rings, narrow checkpoint rows, wide openings between red cells
// in the inner rings), and the text format itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "drawing/glyph_cache.h"
#include "game/levels_phase.h"
#include "level_rules.h"
#include "level_screen.h"
#include "level_text.h"
#include "world/tile_set.h"

namespace {

std::string level_name(int number) {
  char name[32];  // room for any int, so the compiler sees no truncation
  std::snprintf(name, sizeof name, "level_%02d", number);
  return name;
}

LevelText read_source(int number) {
  const std::string path =
      std::string(GLIMMERWELL_SOURCE_DIR) + "/tools/levels/" + level_name(number) + ".txt";
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  LevelText level;
  std::string error;
  EXPECT_TRUE(parse_level_text(text.str(), level, error)) << path << ": " << error;
  return level;
}

LevelText parsed(std::string_view text) {
  LevelText level;
  std::string error;
  EXPECT_TRUE(parse_level_text(text, level, error)) << error;
  return level;
}

}  // namespace

TEST(LevelFiles, EveryImageIsExactlyWhatItsSourceGives) {
  for (int n = 1; n <= static_cast<int>(LEVEL_COUNT); ++n) {
    SCOPED_TRACE(level_name(n));
    const LevelText source = read_source(n);
    const Image png = load_png(std::string(GLIMMERWELL_SOURCE_DIR) + "/assets/levels/" +
                               level_name(n) + ".png");
    const Image expected = level_image(source);
    ASSERT_EQ(png.width, expected.width);
    ASSERT_EQ(png.height, expected.height);
    EXPECT_TRUE(png.rgba == expected.rgba);

    const TileSet tiles = TileSet::load(level_name(n) + ".png");
    ASSERT_EQ(tiles.num_r(), source.num_r);
    ASSERT_EQ(tiles.num_p(), source.num_p);
    std::size_t differences = 0;
    for (std::size_t r = 0; r < source.num_r; ++r) {
      for (std::size_t p = 0; p < source.num_p; ++p) {
        if (tiles.get_tile_type(r, p) != source.at(r, p)) ++differences;
      }
    }
    EXPECT_EQ(differences, 0u);
  }
}

TEST(LevelFiles, EveryLevelHasAFloorUnderTheStartAGoalAndClosedEdgeRings) {
  for (int n = 1; n <= static_cast<int>(LEVEL_COUNT); ++n) {
    SCOPED_TRACE(level_name(n));
    const LevelText level = read_source(n);
    ASSERT_GT(level.num_r, START_RING + START_HEADROOM_RINGS);
    EXPECT_EQ(level.at(START_RING - 1, 0), TileType::Ground);
    for (std::size_t r = START_RING; r < START_RING + START_HEADROOM_RINGS; ++r) {
      EXPECT_EQ(level.at(r, 0), TileType::Empty) << "ring " << r;
    }
    std::size_t goals = 0;
    const std::size_t top = level.num_r - 1;
    for (std::size_t p = 0; p < level.num_p; ++p) {
      // The innermost ring always carries the player, so it is never open.
      EXPECT_NE(level.at(0, p), TileType::Empty) << "cell " << p << " of ring 0";
      // Above the outermost ring nothing stops the player, who could walk
      // over every wall: the outermost ring is a roof.
      EXPECT_EQ(level.at(top, p), TileType::Ground) << "cell " << p << " of ring " << top;
    }
    for (TileType t : level.tiles) goals += t == TileType::Goal ? 1 : 0;
    EXPECT_GT(goals, 0u);
  }
}

// A checkpoint stores the cell the player stands on, and each new cell chimes:
// a row of them chimes once per cell within a fraction of a second.
TEST(LevelFiles, CheckpointRowsAreAtMostTwoCellsWide) {
  for (int n = 1; n <= static_cast<int>(LEVEL_COUNT); ++n) {
    SCOPED_TRACE(level_name(n));
    const LevelText level = read_source(n);
    for (std::size_t r = 0; r < level.num_r; ++r) {
      for (std::size_t p = 0; p < level.num_p; ++p) {
        std::size_t row = 0;
        while (row <= WIDEST_CHECKPOINT_ROW && level.at(r, (p + row) % level.num_p) == TileType::Checkpoint) ++row;
        EXPECT_LE(row, WIDEST_CHECKPOINT_ROW) << "from cell (" << r << ", " << p << ")";
      }
    }
  }
}

// In the inner rings a cell is a few pixels wide and the character's marker
// covers several: an opening between two red cells there, along a ring or
// across rings, is at least three cells wide.
TEST(LevelFiles, OpeningsBetweenRedCellsInTheInnerRingsAreAtLeastThreeCellsWide) {
  for (int n = 1; n <= static_cast<int>(LEVEL_COUNT); ++n) {
    SCOPED_TRACE(level_name(n));
    const LevelText level = read_source(n);
    const auto red = [&level](std::size_t r, std::size_t p) {
      return level.at(r, p % level.num_p) == TileType::Deadly;
    };
    for (std::size_t r = 0; r < INNER_RINGS; ++r) {
      for (std::size_t p = 0; p < level.num_p; ++p) {
        if (!red(r, p)) continue;
        // Along the ring: the next red cell after a gap.
        std::size_t gap = 0;
        while (gap < level.num_p && !red(r, p + 1 + gap)) ++gap;
        if (gap > 0 && gap < level.num_p) {
          EXPECT_GE(gap, NARROWEST_RED_OPENING) << "after cell (" << r << ", " << p << ")";
        }
        // Across the rings: the next red cell further out, still in the inner rings.
        std::size_t rise = 0;
        while (r + 1 + rise < INNER_RINGS && !red(r + 1 + rise, p)) ++rise;
        if (rise > 0 && r + 1 + rise < INNER_RINGS) {
          EXPECT_GE(rise, NARROWEST_RED_OPENING) << "above cell (" << r << ", " << p << ")";
        }
      }
    }
  }
}

// The two rules below are read off the screen the levels are played on. They
// hold once the levels are made for them; until then the tests list what
// breaks them and are skipped. Set this to true with levels that keep them.
constexpr bool SCREEN_RULES_ENFORCED = true;

// Reports the breaches of a screen rule: failures when it is enforced, a skip
// that counts them otherwise.
#define REPORT_SCREEN_RULE(breaches)                                                            \
  do {                                                                                          \
    if (!SCREEN_RULES_ENFORCED && !(breaches).empty()) {                                        \
      GTEST_SKIP() << (breaches).size() << " breaches, the first: " << (breaches).front();     \
    }                                                                                           \
    for (const std::string& breach : breaches) ADD_FAILURE() << breach;                         \
  } while (false)

// The marker is 16 pixels wide. A red pit (red cells under open ones) and a
// floor (ground or checkpoint cells under open ones) is a run of cells along
// its ring, as wide on screen as its cells' arcs at the ring's inner edge:
// inner rings need more cells for the same width.
TEST(LevelFiles, EveryPitAndFloorIsAtLeastAsWideAsTheMarkerOnScreen) {
  std::vector<std::string> breaches;
  for (int n = 1; n <= static_cast<int>(LEVEL_COUNT); ++n) {
    const LevelText level = read_source(n);
    for (const auto& [kind, runs] : {std::pair{"pit", red_pits(level)}, std::pair{"floor", floors(level)}}) {
      for (const CellRun& run : runs) {
        if (run.width_px >= NARROWEST_ON_SCREEN_PX) continue;
        std::ostringstream breach;
        breach << level_name(n) << ": " << kind << " of " << run.cells << " cells from (" << run.r_idx << ", "
               << run.first_p << "), " << run.width_px << " px";
        breaches.push_back(breach.str());
      }
    }
  }
  REPORT_SCREEN_RULE(breaches);
}

// Text drawn over the marker hides it: no place the player can stand (an
// open cell over ground or a checkpoint) puts the marker under the level's
// caption or tutorial line, whatever way the level has turned.
TEST(LevelFiles, NoPlaceToStandPutsTheMarkerUnderTheLevelsText) {
  const auto glyphs = GlyphCache::open(std::string(GLIMMERWELL_SOURCE_DIR) + "/assets/fonts/FiraSans-Regular.ttf");
  ASSERT_NE(glyphs, nullptr);
  std::vector<std::string> breaches;
  for (int n = 1; n <= static_cast<int>(LEVEL_COUNT); ++n) {
    const LevelText level = read_source(n);
    const std::vector<PixelBox> text = level_text_boxes(*glyphs, static_cast<std::size_t>(n - 1));
    for (const CellRun& run : floors(level)) {
      const std::size_t r = run.r_idx + 1;  // where the player stands on it
      if (!marker_under_text(level.num_r, static_cast<double>(r), text)) continue;
      std::ostringstream breach;
      breach << level_name(n) << ": standing in ring " << r << " over cells " << run.first_p << " to "
             << (run.first_p + run.cells - 1) % level.num_p;
      breaches.push_back(breach.str());
    }
  }
  REPORT_SCREEN_RULE(breaches);
}

// How the screen rules measure: a cell's width at its ring's inner edge at
// rest, runs counted across cell 0, the marker straight above the centre.
TEST(LevelScreen, SizesAreArcsAtTheInnerEdgeAndRunsWrapAroundTheRing) {
  // 38 rings, 228 cells: ring 3 starts 142.1 px from the centre, its cells are 3.92 px wide.
  EXPECT_NEAR(3.0 * cell_width_px(38, 228, 3), 11.75, 0.01);
  EXPECT_DOUBLE_EQ(ring_radius_px(30, 30.0), 400.0);  // the outer edge touches the window's sides
  const PixelBox marker = marker_box(30, 20.0);
  EXPECT_NEAR(marker.left, 392.0, 1e-4);
  EXPECT_NEAR(marker.right, 408.0, 1e-4);
  EXPECT_NEAR(marker.bottom, 400.0 - 800.0 * (0.15 + 20.0 * 0.35 / 30.0), 1e-4);
  EXPECT_NEAR(marker.bottom - marker.top, 12.0, 1e-4);

  const LevelText level = parsed("######\n......\n#xx#c#\n######\n");
  const std::vector<CellRun> pits = red_pits(level);
  ASSERT_EQ(pits.size(), 1u);
  EXPECT_EQ(pits[0].r_idx, 1u);
  EXPECT_EQ(pits[0].first_p, 1u);
  EXPECT_EQ(pits[0].cells, 2u);
  const std::vector<CellRun> ground = floors(level);
  ASSERT_EQ(ground.size(), 1u);  // ground and checkpoints together, across cell 0
  EXPECT_EQ(ground[0].r_idx, 1u);
  EXPECT_EQ(ground[0].first_p, 3u);
  EXPECT_EQ(ground[0].cells, 4u);
  EXPECT_DOUBLE_EQ(ground[0].width_px, 4.0 * cell_width_px(4, 6, 1));
}

// The captions are ours to word, but each keeps its place on screen: the
// number of lines and the characters in each line are fixed per level.
TEST(LevelFiles, CaptionsKeepTheirLineCountsAndLengths) {
  const std::vector<std::vector<std::size_t>> line_lengths = {
      {26, 27, 31}, {45, 18}, {42}, {29, 32}, {24, 40}, {37, 38}, {49, 22}, {33, 31}, {20, 41}, {},
  };
  for (std::size_t level = 0; level < LEVELS.size(); ++level) {
    SCOPED_TRACE(LEVELS[level].file);
    std::vector<std::size_t> lengths;
    const std::string caption = LEVELS[level].caption;
    for (std::size_t start = 0; !caption.empty();) {
      const std::size_t end = caption.find('\n', start);
      lengths.push_back((end == std::string::npos ? caption.size() : end) - start);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    EXPECT_EQ(lengths, line_lengths[level]) << caption;
  }
}

TEST(LevelText, TheFirstLineIsTheOutermostRingAndTheFirstColumnIsCellZero) {
  const LevelText level = parsed("#.x\n.cg\n");
  ASSERT_EQ(level.num_r, 2u);
  ASSERT_EQ(level.num_p, 3u);
  EXPECT_EQ(level.at(1, 0), TileType::Ground);
  EXPECT_EQ(level.at(1, 1), TileType::Empty);
  EXPECT_EQ(level.at(1, 2), TileType::Deadly);
  EXPECT_EQ(level.at(0, 0), TileType::Empty);
  EXPECT_EQ(level.at(0, 1), TileType::Checkpoint);
  EXPECT_EQ(level.at(0, 2), TileType::Goal);
}

TEST(LevelText, TheImageHasTheExactColoursTopRowOutermost) {
  const Image image = level_image(parsed("#.x\n.cg"));
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  const std::vector<std::uint8_t> expected = {
      0, 0, 0, 255,   255, 255, 255, 255, 255, 0, 0, 255,  // outer ring
      255, 255, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255,  // ring 0
  };
  EXPECT_EQ(image.rgba, expected);
}

TEST(LevelText, MalformedSourcesAreRefusedWithTheLineNamed) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "the level has no rings"},
      {"\n", "the level has no rings"},
      {"##\n#\n", "line 2 has 1 cells, the first line 2"},
      {"##\n###\n", "line 2 has 3 cells, the first line 2"},
      {"##\r\n##\r\n", "line 1, column 3: unknown cell '\r'"},
      {"#.\n#G\n", "line 2, column 2: unknown cell 'G'"},
      {"##\n\n##\n", "line 2 has 0 cells, the first line 2"},
  };
  for (const Case& c : cases) {
    LevelText level;
    std::string error;
    EXPECT_FALSE(parse_level_text(c.text, level, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}
