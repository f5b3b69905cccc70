// Text measuring and layout with the real Fira Sans font, drawn into a RecordingCanvas.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/fatal.h"
#include "drawing/glyph_cache.h"
#include "drawing/text.h"
#include "recording_canvas.h"

namespace {

// Measures and draws text with a real font and compares the calls kept by the canvas with the
// metrics of the same cached glyphs, so most expected positions follow from the font. A glyph's
// image is placed at the pen plus its left offset and at the baseline minus its top, with y
// growing downwards. load() fetches a glyph and find() looks up one already held, which is why
// tests measure or draw first. The remaining tests cover opening font files, decoding UTF-8 and
// packing glyphs into atlas pages.
const std::string FONT_PATH = GLIMMERWELL_SOURCE_DIR "/assets/fonts/FiraSans-Regular.ttf";

constexpr std::uint32_t CAPTION_POINTS = 14;  // 19 px
constexpr std::uint32_t INTRO_POINTS = 20;    // 27 px

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glyphs = GlyphCache::open(FONT_PATH);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the cache
    // without checking it.
    ASSERT_NE(glyphs, nullptr);
  }
  // The result of load() is used unchecked, so this is only for characters that can be loaded at
  // that size.
  double advance(std::uint32_t pixel_size, char32_t ch) {
    return glyphs->load(pixel_size, ch)->advance;
  }
  std::vector<const GlyphCall*> glyph_calls() const { return canvas.calls_of<GlyphCall>(); }

  std::unique_ptr<GlyphCache> glyphs;
  RecordingCanvas canvas;
};

TEST(PixelSize, PointsTimesOnePointThreeThreeThreeRoundedAndClamped) {
  struct Case {
    std::uint32_t points;
    std::uint32_t pixels;
  };
  // 3 points give 3.999, which cutting off would turn into 3 instead of 4; 14 give 18.662, so 19.
  // The largest 32-bit value would overflow and is held at that maximum.
  const Case cases[] = {
      {0, 0}, {1, 1}, {3, 4}, {14, 19}, {20, 27}, {4294967295u, 4294967295u},
  };
  for (const Case& c : cases) EXPECT_EQ(pixel_size_for_points(c.points), c.pixels) << c.points;
}

TEST(GlyphCacheOpen, FailsSilentlyOnMissingEmptyOrGarbageFiles) {
  const auto dir = std::filesystem::temp_directory_path() / "glimmerwell_text_test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "empty.ttf").close();
  std::ofstream garbage(dir / "garbage.ttf", std::ios::binary);
  for (int i = 0; i < 4096; ++i) garbage.put(static_cast<char>((i * 7919) % 251));
  // Unlike the temporary above, this stream has a name and would stay open with bytes still in its
  // buffer while the file is read.
  garbage.close();

  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  // The last path is the directory itself, which exists but holds no font data.
  for (const auto& path : {dir / "missing.ttf", dir / "empty.ttf", dir / "garbage.ttf", dir}) {
    EXPECT_EQ(GlyphCache::open(path.string()), nullptr) << path;
  }
  // Reading the captured text also ends the capture, so both streams are read back even though
  // nothing is expected.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::filesystem::remove_all(dir);
}

TEST_F(TextTest, AdvancesAreFractionalUnhinted) {
  // Hinting would round the advance to whole pixels; the narrow tolerance rules that out.
  EXPECT_NEAR(advance(27, U'A'), 15.469, 0.0005);
}

TEST_F(TextTest, FontSizeInPointsMeasuresAndDrawsAtItsPixelSize) {
  EXPECT_EQ(text_width(*glyphs, "A", INTRO_POINTS), static_cast<float>(advance(27, U'A')));
  EXPECT_EQ(text_width(*glyphs, "A", CAPTION_POINTS), static_cast<float>(advance(19, U'A')));

  draw_text_line(canvas, *glyphs, "A", CAPTION_POINTS, TEXT_COLOUR, Transform{});
  ASSERT_EQ(glyph_calls().size(), 1u);
  // find() is enough here, since drawing has loaded the glyph. Its size shows that 14 points were
  // drawn at 19 pixels.
  const Glyph& a19 = *glyphs->find(19, U'A');
  EXPECT_EQ(glyph_calls()[0]->w, a19.width);
  EXPECT_EQ(glyph_calls()[0]->h, a19.height);
}

TEST_F(TextTest, WidthIsTheSingleSumOfAdvances) {
  // Each advance is narrowed to float before it is added, in text order. The comparison is exact,
  // and a sum kept in double and rounded once could differ in the last digit.
  float sum = 0.0f;
  // The loop over the literal also visits its terminating zero, which must add nothing.
  for (char32_t ch : U"Level 1: hop") sum += ch ? static_cast<float>(advance(19, ch)) : 0.0f;
  EXPECT_EQ(text_width(*glyphs, "Level 1: hop", CAPTION_POINTS), sum);
}

TEST_F(TextTest, EmptyTextHasNoWidthAndDrawsNothing) {
  EXPECT_EQ(text_width(*glyphs, "", INTRO_POINTS), 0.0f);
  draw_text_lines(canvas, *glyphs, "", INTRO_POINTS, TextAnchor::Centre, 400, 400, 30, Transform{});
  EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(TextTest, GlyphsFollowThePenWithoutSnappingOrKerning) {
  // The quarter pixel would be lost if the pen snapped to whole pixels, and AV is a pair that
  // fonts commonly kern. Either would move the quads away from the plain sums below.
  const Transform origin = Transform{}.translated(10.25, 100.0);
  draw_text_line(canvas, *glyphs, "AV A", INTRO_POINTS, TEXT_COLOUR, origin);
  const Glyph& a = *glyphs->find(27, U'A');
  const Glyph& v = *glyphs->find(27, U'V');
  const double space = advance(27, U' ');

  // The space has no image: three quads, but it still moves the pen.
  const auto calls = glyph_calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_DOUBLE_EQ(calls[0]->x, 10.25 + a.left);
  EXPECT_DOUBLE_EQ(calls[0]->y, 100.0 - a.top);
  EXPECT_DOUBLE_EQ(calls[1]->x, 10.25 + a.advance + v.left);
  EXPECT_DOUBLE_EQ(calls[2]->x, 10.25 + a.advance + v.advance + space + a.left);
  EXPECT_EQ(calls[2]->colour, TEXT_COLOUR);
}

TEST_F(TextTest, TwoByteCharacterIsOneGlyph) {
  // The two bytes C3 A9 carry 3 and 41, and 3 * 64 + 41 = 233, which is U+00E9. Read byte by byte,
  // they would give two glyphs.
  EXPECT_EQ(text_width(*glyphs, "\xC3\xA9", CAPTION_POINTS), static_cast<float>(advance(19, U'\u00E9')));
  draw_text_line(canvas, *glyphs, "\xC3\xA9", CAPTION_POINTS, TEXT_COLOUR, Transform{});
  ASSERT_EQ(glyph_calls().size(), 1u);
  const Glyph& e = *glyphs->find(19, U'\u00E9');
  // The place in the atlas tells which glyph image was drawn.
  EXPECT_EQ(glyph_calls()[0]->src_x, e.atlas_x);
  EXPECT_EQ(glyph_calls()[0]->src_y, e.atlas_y);
}

TEST_F(TextTest, CentredOriginHalvesTheWidthInSinglePrecision) {
  draw_text_lines(canvas, *glyphs, "Hi", INTRO_POINTS, TextAnchor::Centre, 400, 400, 30, Transform{});
  const float w = text_width(*glyphs, "Hi", INTRO_POINTS);
  // Half the width lies left of x: a width of 20 would start the line at 390.
  const double origin_x = 400.0 + static_cast<double>(-0.5f * w);
  ASSERT_EQ(glyph_calls().size(), 2u);
  EXPECT_DOUBLE_EQ(glyph_calls()[0]->x, origin_x + glyphs->find(27, U'H')->left);
}

TEST_F(TextTest, EveryPieceBetweenLineFeedsTakesALine) {
  struct Case {
    const char* text;
    std::vector<double> baselines;  // of the drawn glyphs, in order
  };
  // Lines stand 30 apart from 400 and empty pieces count, so the i after two line feeds is at 460.
  // Only glyphs with an image add an entry, so the carriage return adds none.
  const Case cases[] = {
      {"Hi\n", {400, 400}},             // trailing line feed: an empty second piece
      {"H\n\ni", {400, 460}},           // an empty piece between two line feeds
      {"\nH", {430}},                   // a leading empty piece
      {"H\r\ni", {400, 430}},           // the carriage return stays in the first piece
  };
  for (const Case& c : cases) {
    canvas.reset();
    draw_text_lines(canvas, *glyphs, c.text, INTRO_POINTS, TextAnchor::Left, 14, 400, 30, Transform{});
    std::vector<double> baselines;
    for (const GlyphCall* g : glyph_calls()) {
      const Glyph* drawn = nullptr;
      // A recorded call does not name its character, so the glyph is recognised by its place in
      // the atlas. find() returns null for a character not loaded yet, such as the carriage return
      // in the first case.
      for (char32_t ch : {U'H', U'i', U'\r'}) {
        const Glyph* candidate = glyphs->find(27, ch);
        if (candidate && candidate->atlas_x == g->src_x && candidate->atlas_y == g->src_y) drawn = candidate;
      }
      ASSERT_NE(drawn, nullptr) << c.text;
      // Undoes the placement: the image's top edge plus the glyph's top gives back the baseline.
      baselines.push_back(g->y + drawn->top);
    }
    EXPECT_EQ(baselines, c.baselines) << c.text;
  }
}

TEST_F(TextTest, LeftAnchorStartsAtX) {
  draw_text_lines(canvas, *glyphs, "H", CAPTION_POINTS, TextAnchor::Left, 14, 28, 21,
                  Transform{}.translated(0.5, 0.0));
  ASSERT_EQ(glyph_calls().size(), 1u);
  // The anchor's 14 plus the transform's shift of 0.5.
  EXPECT_DOUBLE_EQ(glyph_calls()[0]->x, 14.5 + glyphs->find(19, U'H')->left);
}

// The boxes a tool reads are those the glyphs are drawn in: one per line
// with ink, around every glyph image drawn on it, for both anchors.
TEST_F(TextTest, LineBoxesHoldExactlyTheGlyphImagesDrawn) {
  for (const TextAnchor anchor : {TextAnchor::Left, TextAnchor::Centre}) {
    canvas.reset();
    const char* text = "a line,\n\nyet another: Qj";
    draw_text_lines(canvas, *glyphs, text, CAPTION_POINTS, anchor, 400, 28, 21, Transform{});
    const std::vector<PixelBox> boxes = text_lines_boxes(*glyphs, text, CAPTION_POINTS, anchor, 400, 28, 21);
    ASSERT_EQ(boxes.size(), 2u);  // the empty middle line has no box
    // The boxes start inside out, so the first glyph on a line sets all four sides.
    std::vector<PixelBox> drawn(2, PixelBox{1e9, 1e9, -1e9, -1e9});
    for (const GlyphCall* g : glyph_calls()) {
      // The baselines are 28, 49 and 70, with nothing on the middle one. At 19 pixels, glyphs on
      // the last line begin well below 40, so this splits the two lines.
      PixelBox& box = drawn[g->y < 40 ? 0 : 1];
      box = {std::min(box.left, g->x), std::min(box.top, g->y), std::max(box.right, g->x + g->w),
             std::max(box.bottom, g->y + g->h)};
    }
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(boxes[i].left, drawn[i].left);
      EXPECT_DOUBLE_EQ(boxes[i].top, drawn[i].top);
      EXPECT_DOUBLE_EQ(boxes[i].right, drawn[i].right);
      EXPECT_DOUBLE_EQ(boxes[i].bottom, drawn[i].bottom);
    }
  }
}

TEST_F(TextTest, UnloadableGlyphGivesWidthZeroButStopsDrawing) {
  constexpr std::uint32_t too_big_points = 2000;  // larger than an atlas page
  // 2000 points come to 2666 pixels. Measuring counts a glyph that cannot be loaded as zero
  // instead of failing.
  EXPECT_EQ(text_width(*glyphs, "A", too_big_points), 0.0f);
  // Drawing throws instead. The child turns the exception into text on standard error and exit
  // code 1, the two things EXPECT_EXIT can check.
  EXPECT_EXIT(
      {
        try {
          draw_text_line(canvas, *glyphs, "A", too_big_points, TEXT_COLOUR, Transform{});
        } catch (const FatalError& e) {
          std::fputs(e.what(), stderr);
          std::exit(1);
        }
      },
      testing::ExitedWithCode(1), "glyph U\\+0041");
}

TEST(DecodeUtf8, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    const char* bytes;
    std::u32string chars;
  };
  // Each byte that does not fit gives one replacement character, and decoding goes on at the next
  // byte. For E2 82 A, E2 lacks its third byte, 82 is then a stray, and A is read normally. That
  // literal is split because A would otherwise be taken as a digit of the hex escape.
  const Case cases[] = {
      {"a\xC3\xA9z", U"a\u00E9z"},
      {"\xE2\x82\xAC\xF0\x9F\x99\x82", U"\u20AC\U0001F642"},
      {"\x80", U"\uFFFD"},                        // stray continuation byte
      {"\xC3", U"\uFFFD"},                        // cut short at the end
      {"\xE2\x82" "A", U"\uFFFD\uFFFDA"},         // cut short before an ASCII byte
      {"\xC0\xAF", U"\uFFFD\uFFFD"},              // overlong form
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},    // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_utf8(c.bytes), c.chars) << c.bytes;
}

TEST(GlyphAtlas, FullPageOpensANewOneAndGlyphsNeverOverlap) {
  auto glyphs = GlyphCache::open(FONT_PATH);
  ASSERT_NE(glyphs, nullptr);
  constexpr std::uint32_t big_pixels = 500;  // a handful of glyphs a page
  std::vector<const Glyph*> loaded;
  // The pointers are kept while more glyphs are loaded, so this relies on the cache leaving loaded
  // glyphs in place when it opens a page.
  for (char32_t ch = U'A'; ch <= U'Z'; ++ch) loaded.push_back(glyphs->load(big_pixels, ch));
  // Fatal on failure, because the second page is indexed next.
  ASSERT_GE(glyphs->pages().size(), 2u);
  EXPECT_NE(glyphs->pages()[0]->id, glyphs->pages()[1]->id);
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    const Glyph& a = *loaded[i];
    EXPECT_LE(a.atlas_x + a.width, GlyphAtlasPage::SIZE);
    EXPECT_LE(a.atlas_y + a.height, GlyphAtlasPage::SIZE);
    for (std::size_t j = 0; j < i; ++j) {
      const Glyph& b = *loaded[j];
      // Two images are apart when they lie on different pages or one ends where the other begins,
      // or earlier, on either axis. Touching is allowed: one 300 wide at x 0 and another at x 300
      // do not overlap.
      const bool apart = a.page != b.page || a.atlas_x >= b.atlas_x + b.width ||
                         b.atlas_x >= a.atlas_x + a.width || a.atlas_y >= b.atlas_y + b.height ||
                         b.atlas_y >= a.atlas_y + a.height;
      EXPECT_TRUE(apart) << static_cast<char>('A' + i) << " overlaps " << static_cast<char>('A' + j);
    }
  }
}

TEST(GlyphAtlas, PageVersionGrowsOnlyWhenPixelsAreAdded) {
  auto glyphs = GlyphCache::open(FONT_PATH);
  ASSERT_NE(glyphs, nullptr);
  glyphs->load(19, U'A');
  const std::uint64_t version = glyphs->pages()[0]->version;
  glyphs->load(19, U'A');
  // A repeated A is already in the atlas and a space has no image, so neither adds pixels.
  glyphs->load(19, U' ');
  EXPECT_EQ(glyphs->pages()[0]->version, version);
  glyphs->load(19, U'B');
  EXPECT_GT(glyphs->pages()[0]->version, version);
}

}  // namespace
