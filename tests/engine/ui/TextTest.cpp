// Text layout (line breaks, wrapping, the nine alignments, line spacing, tabular digits) on a
// hand-made face with round numbers, then the real DejaVu bake, the simple fallback glyphs and
// labels drawn from a scene.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

// Em 10: ascent 8, descent -2, gap 2, so lines are 12 apart. 'A' is 6 wide with a 5 x 7 quad,
// the digits are proportional ('1' 4 wide, '8' 8 wide), ':' and ' ' are 3.
std::unique_ptr<FontFace> MakeTestFace() {
  auto face = std::make_unique<FontFace>();
  // Equal to the font size the fixture sets, so the layout scales by 1 and results can be read
  // straight from the advances below.
  face->pixelSize = 10.0f;
  face->ascent = 8.0f;
  face->descent = -2.0f;
  face->lineGap = 2.0f;
  // A small atlas is enough, since the layout tests look at positions and not at pixels.
  face->atlas = std::make_shared<Texture>(8, 8);
  auto add = [&](char32_t c, float advance, float quadWidth) {
    Glyph g;
    g.advance = advance;
    // With a width of 0 the glyph gets no quad: a space moves the pen but adds nothing to the
    // placed glyphs, which matters wherever a test indexes them.
    if (quadWidth > 0.0f) g.max = Vec2(quadWidth, 7.0f);
    g.uvMax = Vec2(1.0f);
    face->Add(c, g);
  };
  add(U'A', 6, 5);
  add(U'1', 4, 2);
  add(U'8', 8, 7);
  add(U':', 3, 1);
  add(U' ', 3, 0);
  // The layout falls back on '?' for characters the face lacks, so the test face needs one too.
  add(U'?', 5, 4);
  return face;
}

// Tests change `style` first and then call Lay, which reads it afresh on each call. y grows
// upwards, so the first line sits near the rect's max.y and later baselines are smaller.
class TextLayoutTest : public ::testing::Test {
 protected:
  std::unique_ptr<FontFace> face = MakeTestFace();
  TextStyle style;  // set per test; font size 10 keeps the face's numbers
  TextLayoutTest() { style.fontSize = 10.0f; }
  TextLayoutResult Lay(std::string_view text, Rect2D rect = {{0, 0}, {100, 50}}) {
    return LayOutText(text, *face, style, rect);
  }
};

// The first baseline is the top of the rect less the ascent, 50 - 8 = 42, whatever the spacing.
// Each later line drops by 12 times the spacing, so at 1.5 the third baseline is 36 lower, at 6.
// The empty line takes up a full step as well.
TEST_F(TextLayoutTest, LineBreaksStartNewLinesAtTheLineHeightTimesTheSpacing) {
  for (float spacing : {1.0f, 1.5f}) {
    style.lineSpacing = spacing;
    const TextLayoutResult r = Lay("AA\n\nA");
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_FLOAT_EQ(r.lines[0].baseline, 50.0f - 8.0f);
    EXPECT_FLOAT_EQ(r.lines[0].baseline - r.lines[2].baseline, 2.0f * 12.0f * spacing);
    EXPECT_EQ(r.lines[1].glyphCount, 0u);  // the empty line
    EXPECT_FLOAT_EQ(r.lines[2].width, 6.0f);
    EXPECT_EQ(r.glyphs.size(), 3u);
  }
}

// "AA AA" is 12 + 3 + 12 = 27 wide and fits in 30; with another space and word it would be 42, so
// the third word moves down.
TEST_F(TextLayoutTest, WrapsAtWordsAndBreaksWordsLongerThanALine) {
  const TextLayoutResult words = Lay("AA AA AA", {{0, 0}, {30, 50}});
  ASSERT_EQ(words.lines.size(), 2u);
  EXPECT_FLOAT_EQ(words.lines[0].width, 27.0f);  // "AA AA": the trailing space does not count
  EXPECT_FLOAT_EQ(words.lines[1].width, 12.0f);
  // Index 4 because spaces place no glyphs: the first line holds the four A's numbered 0 to 3.
  EXPECT_FLOAT_EQ(words.glyphs[4].quad.min.x, 0.0f);  // the third word starts the second line

  const TextLayoutResult longWord = Lay("AAAAAAAA", {{0, 0}, {30, 50}});
  ASSERT_EQ(longWord.lines.size(), 2u);
  // Five A's are exactly 30 wide, so a line may fill the rect to its edge. Only the sixth breaks
  // the word.
  EXPECT_EQ(longWord.lines[0].glyphCount, 5u);
  EXPECT_EQ(longWord.lines[1].glyphCount, 3u);

  // Without wrapping the text is 42 wide and runs past the rect instead of starting a line.
  style.wrap = false;
  EXPECT_EQ(Lay("AA AA AA", {{0, 0}, {30, 50}}).lines.size(), 1u);
}

struct AlignCase {
  TextAlign align;
  float left;      // of "AA" (12 wide) in a 100 x 50 rect at (10, 20)
  float baseline;  // one line: 10 high, ascent 8
};

// Takes WithParamInterface and not TestWithParam, because TextLayoutTest already derives from Test
// and a second Test base would clash.
class TextAlignTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, PlacesTheBlockAtTheChosenPoint) {
  const AlignCase c = GetParam();
  style.align = c.align;
  const TextLayoutResult r = Lay("AA", {{10, 20}, {110, 70}});
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_FLOAT_EQ(r.lines[0].left, c.left);
  EXPECT_FLOAT_EQ(r.lines[0].baseline, c.baseline);
  // The quad of 'A' begins at the pen and on the baseline, so its lower left corner is the line's
  // origin.
  EXPECT_FLOAT_EQ(r.glyphs[0].quad.min.x, c.left);
  EXPECT_FLOAT_EQ(r.glyphs[0].quad.min.y, c.baseline);
}

// Across, the 88 spare units are split as 0, 44 or 88 and added to 10. Upwards, the block is
// ascent plus descent, 10 high without the line gap: at the top the baseline is 70 - 8 = 62, in
// the middle the block's top is at 50, giving 42, and at the bottom it is 20 + 2 = 22.
INSTANTIATE_TEST_SUITE_P(
    Nine, TextAlignTest,
    ::testing::Values(AlignCase{TextAlign::TopLeft, 10, 62}, AlignCase{TextAlign::Top, 54, 62},
                      AlignCase{TextAlign::TopRight, 98, 62}, AlignCase{TextAlign::Left, 10, 42},
                      AlignCase{TextAlign::Centre, 54, 42}, AlignCase{TextAlign::Right, 98, 42},
                      AlignCase{TextAlign::BottomLeft, 10, 22}, AlignCase{TextAlign::Bottom, 54, 22},
                      AlignCase{TextAlign::BottomRight, 98, 22}));

TEST_F(TextLayoutTest, TabularDigitsKeepChangingNumbersTheSameWidth) {
  // 4 + 3 + 4 + 4 = 15 against 8 + 3 + 8 + 8 = 27.
  EXPECT_NE(Lay("1:11").width, Lay("8:88").width);  // proportional digits
  // Each digit now takes a cell as wide as the widest digit, 8, while ':' keeps its 3, so both
  // strings are 27 wide. A '1' has 8 - 4 = 4 to spare and moves right by half of it.
  style.tabularDigits = true;
  EXPECT_FLOAT_EQ(Lay("1:11").width, 27.0f);
  EXPECT_FLOAT_EQ(Lay("8:88").width, 27.0f);
  // A narrow digit sits in the middle of its cell.
  EXPECT_FLOAT_EQ(Lay("1").glyphs[0].quad.min.x, 2.0f);
  // The font size scales everything.
  style.fontSize = 20.0f;
  // Twice the face's pixel size, so twice the width: 27 becomes 54.
  EXPECT_FLOAT_EQ(Lay("1:11").width, 54.0f);
}

TEST_F(TextLayoutTest, DecodesUtf8AndShowsUnknownCharactersAsReplacements) {
  // One character each of one, two and three bytes.
  EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), (std::u32string{U'A', U'\u00E9', U'\u20AC'}));
  // The literal is split because a hex escape would otherwise swallow the following 'A' as another
  // digit. The bad byte costs one replacement, and decoding resumes at the very next byte.
  EXPECT_EQ(DecodeUtf8("A\xFF" "A"), (std::u32string{U'A', U'\uFFFD', U'A'}));
  // Both bytes of the unfinished sequence become a replacement of their own.
  EXPECT_EQ(DecodeUtf8("\xE2\x82"), (std::u32string{U'\uFFFD', U'\uFFFD'}));  // cut short
  const TextLayoutResult r = Lay("A\xC3\xA9");  // no 'é' in the face: '?' stands in
  ASSERT_EQ(r.glyphs.size(), 2u);
  // 6 for 'A' and 5 for the '?'.
  EXPECT_FLOAT_EQ(r.lines[0].width, 11.0f);
}

TEST(FontTest, DejaVuBakesIntoAnAtlasWithTabularDigits) {
  if (!std::filesystem::exists(DefaultFontFile())) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  std::shared_ptr<Font> font = Font::FromFile(DefaultFontFile());
  EXPECT_FALSE(font->usesSimpleGlyphs());
  EXPECT_EQ(font->TakeWarning(), "");
  const FontFace& face = font->Face(24.0f);
  EXPECT_FLOAT_EQ(face.pixelSize, 24.0f);
  // Comparing addresses proves that both sizes share one face, and a second bake would show up
  // here.
  EXPECT_EQ(&font->Face(24.4f), &face);  // the same size step: baked once
  ASSERT_TRUE(face.atlas);
  const auto& pixels = face.atlas->pixels();
  // One nearly opaque pixel is enough to show that glyphs were really drawn into the atlas.
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](Colour32 p) { return p.a > 200; }));
  const Glyph* a = face.Find(U'A');
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->HasQuad());
  EXPECT_GT(a->advance, 10.0f);
  EXPECT_LT(a->advance, 24.0f);
  EXPECT_NE(face.Find(U'\u00E9'), nullptr);  // Latin-1 for names and languages

  TextStyle style;
  style.fontSize = 24.0f;
  style.tabularDigits = true;
  const Rect2D rect{{0, 0}, {400, 40}};
  EXPECT_FLOAT_EQ(LayOutText("1:11", face, style, rect).width, LayOutText("8:88", face, style, rect).width);
}

TEST(FontTest, SmallAndLargeSizeStepsDrawTheSameShapes) {
  if (!std::filesystem::exists(DefaultFontFile())) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  std::shared_ptr<Font> font = Font::FromFile(DefaultFontFile());
  // Small sizes are baked wider into the atlas for sharper stems; drawn, they keep their width.
  const Glyph* small = font->Face(12.0f).Find(U'W');
  const Glyph* large = font->Face(48.0f).Find(U'W');
  ASSERT_TRUE(small && large);
  // Measures are divided by the size the face was baked at, which need not be the size asked for,
  // so the two faces compare in ems.
  const float smallSize = font->Face(12.0f).pixelSize, largeSize = font->Face(48.0f).pixelSize;
  // At size 12 a pixel is about 0.083 em, so 0.1 lets a glyph's box be off by roughly one pixel.
  // The advance is held to a tenth of that.
  EXPECT_NEAR((small->max.x - small->min.x) / smallSize, (large->max.x - large->min.x) / largeSize, 0.1f);
  EXPECT_NEAR(small->advance / smallSize, large->advance / largeSize, 0.01f);
  EXPECT_NEAR((small->max.y - small->min.y) / smallSize, (large->max.y - large->min.y) / largeSize, 0.1f);
}

// The bytes of a file, to damage in a copy.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Numbers in a font file have their highest byte first: 01 02 reads as 258. `at` throws past the
// end instead of reading on, and up to 4 bytes fit the result.
unsigned BigEndian(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  unsigned v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
  return v;
}

// Where the table `tag` starts, from the font's table directory.
std::size_t TableOffset(const std::vector<unsigned char>& ttf, const char* tag) {
  const unsigned tables = BigEndian(ttf, 4, 2);
  for (unsigned i = 0; i < tables; ++i) {
    // The header takes 12 bytes and each directory record 16, with the tag first and the table's
    // offset 8 bytes in.
    const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
    if (std::equal(tag, tag + 4, ttf.begin() + static_cast<std::ptrdiff_t>(record))) return BigEndian(ttf, record + 8, 4);
  }
  // Zero can stand for "not found" because the file's header lies there, so no table starts at it.
  return 0;
}

// Two outcomes pass: the font is refused and the simple glyphs step in with a warning naming the
// file, or it still loads. Either way the face must lay out text of some width.
TEST(FontTest, ADamagedFontFileIsRefusedOrDrawnButNeverFollowedOffItsData) {
  if (!std::filesystem::exists(DefaultFontFile())) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const std::vector<unsigned char> good = ReadBytes(DefaultFontFile());
  ASSERT_GT(good.size(), 1000u);
  struct Case {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> damage;
  };
  const Case cases[] = {
      {"character maps of a format no reader knows",
       [](std::vector<unsigned char>& ttf) {
         const std::size_t cmap = TableOffset(ttf, "cmap");
         // An ASSERT leaves only this lambda, not the test, and needs it to return void.
         ASSERT_NE(cmap, 0u);
         for (unsigned i = 0; i < BigEndian(ttf, cmap + 2, 2); ++i) {
           // The map's records are 8 bytes each and start 4 bytes in; the second half of a record
           // is the subtable's offset, counted from the start of cmap. A subtable opens with its
           // two-byte format number, which is what gets overwritten.
           const std::size_t sub = cmap + BigEndian(ttf, cmap + 4 + 8 * i + 4, 4);
           ttf.at(sub) = 0x7f;
           ttf.at(sub + 1) = 0x7f;
         }
       }},
      {"cut off after its table directory", [](std::vector<unsigned char>& ttf) { ttf.resize(400); }},
      {"cut off in the middle", [](std::vector<unsigned char>& ttf) { ttf.resize(ttf.size() / 2); }},
      {"every table placed past the end",
       [](std::vector<unsigned char>& ttf) {
         for (unsigned i = 0; i < BigEndian(ttf, 4, 2); ++i) {
           const std::size_t record = 12 + 16 * static_cast<std::size_t>(i) + 8;
           // The four bytes make an offset of 0x7f7f7f7f, over two billion, far beyond the file.
           // The tags and the table count stay intact, so the tables are still found by name.
           for (int k = 0; k < 4; ++k) ttf.at(record + static_cast<std::size_t>(k)) = 0x7f;
         }
       }},
  };
  // The process id keeps test runs going on at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / fmt::format("damaged-fonts-{}", getpid());
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so damage does not add up.
    std::vector<unsigned char> ttf = good;
    c.damage(ttf);
    const std::filesystem::path file = dir / "Damaged.ttf";
    // The stream is a temporary, closed at the end of this statement, so the file is fully written
    // before the font is read from it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(ttf.data()),
                                               static_cast<std::streamsize>(ttf.size()));
    std::shared_ptr<Font> font = Font::FromFile(file);
    const FontFace& face = font->Face(24.0f);
    if (font->usesSimpleGlyphs()) {
      EXPECT_NE(font->TakeWarning().find("Damaged.ttf"), std::string::npos);
    }
    TextStyle style;
    style.fontSize = 24.0f;
    EXPECT_GT(LayOutText("Ready 42", face, style, {{0, 0}, {400, 40}}).width, 0.0f);
  }
  std::filesystem::remove_all(dir);
}

TEST(FontTest, AMissingFileFallsBackToTheSimpleGlyphsWithAWarning) {
  std::shared_ptr<Font> font = Font::FromFile("/nonexistent/fonts/Nothing.ttf");
  EXPECT_TRUE(font->usesSimpleGlyphs());
  // Kept in a variable because taking the warning also clears it, as the second call below checks.
  const std::string warning = font->TakeWarning();
  EXPECT_NE(warning.find("/nonexistent/fonts/Nothing.ttf"), std::string::npos) << warning;
  EXPECT_EQ(font->TakeWarning(), "");  // said once
  const FontFace& face = font->Face(30.0f);
  TextStyle style;
  style.fontSize = 30.0f;
  const TextLayoutResult r = LayOutText("Hi 42", face, style, {{0, 0}, {400, 40}});
  EXPECT_EQ(r.glyphs.size(), 4u);
  EXPECT_GT(r.width, 30.0f);
  for (const PlacedGlyph& g : r.glyphs) {
    EXPECT_GT(g.quad.size().x, 0.0f);
    EXPECT_GE(g.uvMin.x, 0.0f);
    EXPECT_LE(g.uvMax.y, 1.0f);
  }
}

// The settings end up in the Text's table. "Ready" has five letters without a space, so one copy
// of the label draws 5 quads, or 20 vertices.
std::string LabelScene(std::string_view textSettings) {
  return CanvasAndEventSystem() +
         UiObject("Label", "Canvas",
                  fmt::format("[[object.component]]\ntype = \"RectLayout\"\nsizeDelta = [400, 100]\n"
                              "[[object.component]]\ntype = \"Text\"\ntext = \"Ready\"\n{}\n",
                              textSettings));
}

TEST(TextDrawTest, AFontFileThatIsMissingIsLoggedAndTheLabelStillShows) {
  UiWorld w;
  w.content.Write("fonts/Gone.toml", "file = \"gone.ttf\"\n");
  w.Load(LabelScene("font = \"Gone\""));
  w.Frame();
  EXPECT_TRUE(w.Logged("gone.ttf"));
  EXPECT_TRUE(w.Get<Text>("Label").font->usesSimpleGlyphs());
  EXPECT_EQ(w.drawList.vertices().size(), 5u * 4u);
}

TEST(TextDrawTest, OutlineAndShadowDrawCopiesBehindTheText) {
  struct Case {
    const char* settings;
    std::size_t copies;
  };
  // A shadow adds one copy behind the text and an outline eight, so the outlined label has 5 * 4 *
  // 9 = 180 vertices.
  for (const Case& c : {Case{"", 1}, Case{"effect = \"Shadow\"", 2}, Case{"effect = \"Outline\"", 9}}) {
    UiWorld w;
    w.Load(LabelScene(fmt::format("colour = \"#FFFFFF\"\neffectColour = \"#000000\"\n{}", c.settings)));
    w.Frame();
    const auto& v = w.drawList.vertices();
    ASSERT_EQ(v.size(), 5u * 4u * c.copies) << c.settings;
    // The effect first, the text itself last, on top.
    EXPECT_EQ(v.front().colour, (Colour32{c.copies > 1 ? std::uint8_t{0} : std::uint8_t{255},
                                          c.copies > 1 ? std::uint8_t{0} : std::uint8_t{255},
                                          c.copies > 1 ? std::uint8_t{0} : std::uint8_t{255}, 255}));
    EXPECT_EQ(v.back().colour, (Colour32{255, 255, 255, 255}));
  }
}

TEST(TextDrawTest, CodeChangesTheTextAndTheLayoutFollows) {
  UiWorld w;
  w.Load(LabelScene("alignment = \"Right\"\ntabularDigits = true"));
  w.Frame();
  Text& label = w.Get<Text>("Label");
  label.SetText("1:11");
  w.Frame();
  EXPECT_EQ(w.drawList.vertices().size(), 4u * 4u);
  // Copied, not referenced, because the next SetText replaces the layout it comes from.
  const TextLine before = label.Layout().lines.at(0);
  label.SetText("8:88");
  w.Frame();
  const TextLine after = label.Layout().lines.at(0);
  // Right-aligned at the rect's edge (the layout is in the label's local space), and tabular
  // digits keep the clock still.
  EXPECT_NEAR(after.left + after.width, w.Get<RectLayout>("Label").localRect().max.x, 1e-3f);
  // Tabular digits give both strings the same width, so the left end holds still too; with
  // proportional digits a right-aligned clock would jump as it counts.
  EXPECT_FLOAT_EQ(after.left, before.left);
  EXPECT_FLOAT_EQ(label.preferredSize().x, after.width);
}

}  // namespace
}  // namespace engine::test
