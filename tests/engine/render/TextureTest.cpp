// Textures painted by code: sizes, where each generator puts its colours, determinism, and the
// texture asset kind with its messages.

#include <gtest/gtest.h>

#include "engine/render/TextureGenerators.h"
#include "engine/scene/AssetLibrary.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::test {
namespace {

constexpr Colour32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// The third argument is the number of squares along each side, so squares here are 4 pixels wide
// and 2 high. Pixels (3, 1) and (4, 0) lie on either side of a border, and (7, 3), one square
// across and one down, is red again.
TEST(TextureGenerators, CheckerAlternatesSquaresFromTheTopLeft) {
  const auto t = MakeCheckerTexture(8, 4, 2, kRed, kBlue);
  ASSERT_EQ(t->width(), 8);
  ASSERT_EQ(t->height(), 4);
  EXPECT_EQ(t->GetPixel(0, 0), kRed);
  EXPECT_EQ(t->GetPixel(3, 1), kRed);
  EXPECT_EQ(t->GetPixel(4, 0), kBlue);
  EXPECT_EQ(t->GetPixel(0, 2), kBlue);
  EXPECT_EQ(t->GetPixel(7, 3), kRed);
}

// Pixel rows count down from the top, so the first colour, at the bottom, is in the highest row.
TEST(TextureGenerators, GradientsRunFromBottomOrLeftToTopOrRight) {
  const auto vertical = MakeGradientTexture(2, 5, kRed, kBlue, false);
  EXPECT_EQ(vertical->GetPixel(1, 4), kRed) << "bottom row (the last)";
  EXPECT_EQ(vertical->GetPixel(0, 0), kBlue) << "top row";
  // Row 2 of 5 is exactly half way, and half of 255 is 127.5, rounded up to 128.
  EXPECT_EQ(vertical->GetPixel(0, 2), (Colour32{128, 0, 128, 255}));
  const auto horizontal = MakeGradientTexture(3, 1, kRed, kBlue, true);
  EXPECT_EQ(horizontal->GetPixel(0, 0), kRed);
  EXPECT_EQ(horizontal->GetPixel(2, 0), kBlue);
}

// The last argument is the seed: the same one must repeat the picture exactly, and another must
// change it.
TEST(TextureGenerators, NoiseTintsAroundTheColourDeterministically) {
  const Colour32 grass{100, 160, 60, 255};
  const auto a = MakeNoiseTexture(32, 32, grass, 0.2f, 8.0f, 7);
  const auto again = MakeNoiseTexture(32, 32, grass, 0.2f, 8.0f, 7);
  const auto other = MakeNoiseTexture(32, 32, grass, 0.2f, 8.0f, 8);
  EXPECT_EQ(a->pixels(), again->pixels());
  EXPECT_NE(a->pixels(), other->pixels());
  double sum = 0.0;
  int distinct = 0;
  for (const Colour32& p : a->pixels()) {
    // Brightness only: the channels keep their proportions, within +-20%.
    EXPECT_GE(p.g, 160 * 0.8 - 1);
    EXPECT_LE(p.g, 160 * 1.2 + 1);
    EXPECT_EQ(p.a, 255);
    sum += p.g;
    distinct += p.g != a->pixels()[0].g;
  }
  EXPECT_NEAR(sum / static_cast<double>(a->pixels().size()), 160.0, 12.0);
  EXPECT_GT(distinct, 100) << "the tint varies from pixel to pixel";
  // With an amount of 0 the noise has nothing to scale, so the colour must come through unchanged.
  const auto flat = MakeNoiseTexture(4, 4, grass, 0.0f, 8.0f, 7);
  for (const Colour32& p : flat->pixels()) EXPECT_EQ(p, grass);
}

TEST(TextureGenerators, DiscsAreRoundWithSoftEdgesAndRingsAreHollow) {
  const auto disc = MakeDiscTexture(64, Colour32{255, 255, 255, 200}, 2.0f, 0.0f);
  ASSERT_EQ(disc->width(), 64);
  EXPECT_EQ(disc->GetPixel(32, 32).a, 200) << "solid in the middle";
  EXPECT_EQ(disc->GetPixel(0, 0).a, 0) << "transparent in the corners";
  // The pixel's centre is 31.5 from the middle, about 0.5 inside the radius of 32. Over an edge 2
  // pixels wide that is a quarter of the cover, and a quarter of the alpha 200 is 50.
  EXPECT_EQ(disc->GetPixel(32, 0).a, 50) << "the edge pixel is partly covered";
  // Columns mirror as x and 63 - x, so 2 pairs with 61.
  EXPECT_EQ(disc->GetPixel(2, 32).a, disc->GetPixel(61, 32).a) << "symmetric";
  EXPECT_EQ(disc->wrap, Texture::Wrap::Clamp);

  const auto ring = MakeDiscTexture(64, Colour32{255, 0, 0, 255}, 1.0f, 6.0f);
  EXPECT_EQ(ring->GetPixel(32, 32).a, 0) << "hollow in the middle";
  // The band is 6 pixels thick, from 26 to 32 out; this pixel's centre is 28.5 from the middle.
  EXPECT_EQ(ring->GetPixel(32, 3).a, 255) << "solid inside the band";
  EXPECT_EQ(ring->GetPixel(32, 3).r, 255);
}

TEST(TextureGenerators, ArrowsPointUpWithAShaftBelowTheHead) {
  const auto arrow = MakeArrowTexture(64, Colour32{255, 255, 255, 255}, 1.0f, 0.3f);
  ASSERT_EQ(arrow->width(), 64);
  // Row 0 is the top: the tip is there, the head widest just above its base at row 35.
  EXPECT_GT(arrow->GetPixel(32, 3).a, 128) << "the tip, top centre";
  EXPECT_EQ(arrow->GetPixel(5, 3).a, 0) << "beside the tip";
  EXPECT_EQ(arrow->GetPixel(6, 33).a, 255) << "the head's wide base";
  EXPECT_EQ(arrow->GetPixel(6, 50).a, 0) << "beside the shaft";
  EXPECT_EQ(arrow->GetPixel(32, 50).a, 255) << "the shaft";
  EXPECT_EQ(arrow->GetPixel(32, 63).a, 0) << "below the shaft";
  // Rows 10 and 30 cross the head and row 45 the shaft; column 20 mirrors to 63 - 20 = 43.
  for (int y : {10, 30, 45}) {
    EXPECT_EQ(arrow->GetPixel(20, y).a, arrow->GetPixel(43, y).a) << "symmetric at row " << y;
  }
  EXPECT_EQ(arrow->wrap, Texture::Wrap::Clamp);
}

// Tiles fill the atlas left to right, then top to bottom, so the third of the 2 x 2 is at the
// bottom left and the fourth place has no tile. Tiles without noise can be compared exactly.
TEST(TextureGenerators, AtlasPaintsEachTileInItsPlace) {
  const std::vector<AtlasTile> tiles = {{Colour32{90, 160, 60, 255}, 0.0f}, {Colour32{130, 125, 120, 255}, 0.0f},
                                        {Colour32{245, 245, 250, 255}, 0.3f}};
  const auto atlas = MakeAtlasTexture(2, 2, 16, tiles, 3);
  ASSERT_EQ(atlas->width(), 32);
  ASSERT_EQ(atlas->height(), 32);
  EXPECT_EQ(atlas->GetPixel(5, 5), tiles[0].colour) << "top-left";
  EXPECT_EQ(atlas->GetPixel(20, 10), tiles[1].colour) << "top-right";
  EXPECT_NEAR(atlas->GetPixel(8, 24).r, 245, 245 * 0.3 + 1) << "bottom-left, noisy";
  EXPECT_EQ(atlas->GetPixel(24, 24), (Colour32{128, 128, 128, 255})) << "no tile given: grey";
  // Smaller mip levels would average pixels of neighbouring tiles together.
  EXPECT_FALSE(atlas->mipmaps);

  Vec2 uvMin, uvMax;
  AtlasTileUv(1, 2, 2, 16, uvMin, uvMax);  // top-right tile
  // The tile covers pixels 16 to 32 across; the corners are drawn in by half a pixel, to 16.5 and
  // 31.5, so that filtering does not mix in the next tile. v grows upwards while rows count down,
  // so the top row of tiles has the larger v.
  EXPECT_NEAR(uvMin.x, 16.5f / 32.0f, 1e-6f);
  EXPECT_NEAR(uvMax.x, 31.5f / 32.0f, 1e-6f);
  EXPECT_NEAR(uvMin.y, 16.5f / 32.0f, 1e-6f);
  EXPECT_NEAR(uvMax.y, 31.5f / 32.0f, 1e-6f);
}

class TextureAssets : public AssetFileTest<Texture> {};

TEST_F(TextureAssets, WhiteIsBuiltIn) {
  // Nothing has been written to the folder, so the name cannot come from a file.
  const auto white = Load("White");
  ASSERT_TRUE(white) << error;
  EXPECT_EQ(white->GetPixel(0, 0), (Colour32{255, 255, 255, 255}));
}

TEST_F(TextureAssets, FilesNameAGeneratorAndItsParameters) {
  folder.Write("textures/Tiles.toml",
               "generator = \"checker\"\nwidth = 16\nheight = 16\ncells = 4\ncolour = \"#FF0000\"\n"
               "colour2 = [0, 0, 1]\nfilter = \"point\"\nwrap = \"clamp\"\nmipmaps = false\n");
  const auto tiles = Load("Tiles");
  ASSERT_TRUE(tiles) << error;
  EXPECT_EQ(tiles->width(), 16);
  EXPECT_EQ(tiles->GetPixel(0, 0), kRed);
  // Four squares over 16 pixels are 4 wide, so x = 4 starts the second.
  EXPECT_EQ(tiles->GetPixel(4, 0), kBlue);
  EXPECT_EQ(tiles->filter, Texture::Filter::Point);
  EXPECT_EQ(tiles->wrap, Texture::Wrap::Clamp);
  EXPECT_FALSE(tiles->mipmaps);

  folder.Write("textures/Terrain.toml",
               "generator = \"atlas\"\ncolumns = 2\nrows = 2\ntileSize = 8\n"
               "tiles = [{ colour = \"#5A9E3C\", noise = 0.0 }, { colour = \"#8A847C\" }]\n");
  const auto terrain = Load("Terrain");
  ASSERT_TRUE(terrain) << error;
  EXPECT_EQ(terrain->width(), 16);
  // Read inside the first tile, whose noise is 0, so the file's colour must come out exactly; the
  // second tile leaves its noise to the default.
  EXPECT_EQ(terrain->GetPixel(2, 2), (Colour32{0x5A, 0x9E, 0x3C, 255}));
}

// The "tile noise" row expects the line of the tile itself, the third, not that of the `tiles` key
// above it. A key that belongs to another generator is refused rather than ignored.
TEST_F(TextureAssets, BadFilesAreRefusedWithTheFileAndLine) {
  const struct {
    const char* what;
    const char* text;
    const char* fragment;
  } cases[] = {
      {"unknown generator", "generator = \"plasma\" #<-\n", "unknown texture generator 'plasma'"},
      {"size out of range", "generator = \"solid\"\nwidth = 0 #<-\n", "'width' must lie between 1"},
      {"bad filter", "generator = \"solid\"\nfilter = \"smooth\" #<-\n", "'filter' must be one of"},
      {"noise amount", "generator = \"noise\"\namount = 2 #<-\n", "'amount' must lie between 0"},
      {"tile noise", "generator = \"atlas\"\ntiles = [\n  { colour = \"#FFFFFF\", noise = -1 }, #<-\n]\n",
       "a tile's 'noise'"},
      {"too many tiles", "generator = \"atlas\"\ncolumns = 1\nrows = 1\ntiles = [{}, {}] #<-\n", "do not fit"},
      {"key of another generator", "generator = \"solid\"\ncells = 3 #<-\n", "unknown key 'cells'"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "Bad" + std::to_string(n++);
    const std::filesystem::path file = folder.Write("textures/" + name + ".toml", c.text);
    EXPECT_FALSE(Load(name)) << c.what;
    // These texts already hold their generator line, so the marker's line in the text is the line
    // in the file.
    const std::string where = file.string() + ":" + std::to_string(LineOf(c.text)) + ": ";
    EXPECT_EQ(error.rfind(where, 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace engine::test
