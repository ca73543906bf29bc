// Corner heights evaluated once per distinct corner: a whole tile origin gives one seamless
// 17 x 17 grid; an origin that is not whole still gives each quad its own corners exactly, and
// the noise coordinates truncate towards zero.

#include "game/world/noise/ChunkNoise.h"
#include "game/world/terrain/TileHeights.h"
#include "tests/game/world/terrain/TerrainTestSupport.h"

namespace game::test {
namespace {

TEST(TileHeightsTest, NoiseCoordinatesTruncateTowardsZero) {
  struct Case {
    float sample;
    int coordinate;
  };
  for (const Case& c : {Case{0.0f, 0}, Case{0.0625f, 6}, Case{-0.0625f, -6}, Case{3.75f, 375},
                        Case{-3.759f, -375}, Case{1e30f, 0}}) {
    EXPECT_EQ(NoiseCoordinate(c.sample), c.coordinate) << c.sample;
  }
}

TEST(TileHeightsTest, AWholeOriginGivesOneSharedCornerPerGridPoint) {
  const ChunkNoise noise(99);
  TileCorners corners;
  ComputeTileCorners(noise, -60.0f, 30.0f, 16.0f, 16.0f, 16, 16, corners);
  EXPECT_TRUE(corners.Seamless());
  EXPECT_EQ(corners.xs.size(), 17u);
  EXPECT_EQ(corners.zs.size(), 17u);
  EXPECT_EQ(corners.heights.size(), 289u);
  // Tile x from -60: the first corner samples (-60 / 16) * 100 = -375, the last (-44 / 16) * 100.
  EXPECT_EQ(corners.xs.front(), -375);
  EXPECT_EQ(corners.xs.back(), -275);
  EXPECT_EQ(corners.H00(3, 4), HeightAtNoiseCoordinates(noise, corners.xs[3], corners.zs[4]));
  EXPECT_EQ(corners.H11(15, 15), HeightAtNoiseCoordinates(noise, -275, 287));
}

TEST(TileHeightsTest, EachQuadReadsTheCornersItWouldSampleItself) {
  const ChunkNoise noise(5);
  TileCorners corners;
  // A fractional origin and size: the merged corners are still each quad's own samples.
  const float base = 0.3f;
  ComputeTileCorners(noise, base, base, 16.5f, 16.5f, 17, 17, corners);
  for (int x = 0; x < 17; ++x) {
    const float a = base + static_cast<float>(x);
    EXPECT_EQ(corners.xs[static_cast<std::size_t>(corners.nearX[static_cast<std::size_t>(x)])], NoiseCoordinate(a / 16.5f));
    EXPECT_EQ(corners.xs[static_cast<std::size_t>(corners.farX[static_cast<std::size_t>(x)])], NoiseCoordinate((a + 1.0f) / 16.5f));
  }
}

}  // namespace
}  // namespace game::test
