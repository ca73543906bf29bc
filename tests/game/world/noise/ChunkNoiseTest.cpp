// Octave sums over integer world coordinates, as the terrain tiles sample them.

#include <gtest/gtest.h>

#include "game/world/noise/ChunkNoise.h"

namespace game {
namespace {

// The expected values in both tables below hold for this seed only, so changing it means computing
// them again.
constexpr int kSeed = 12345;

// One row serves both tables: the 2D check never passes wy, so the 2D rows leave it at 0.
struct OctaveCase {
  int wx, wy, wz;
  int octaves;
  float frequency, amplitude;
  float expected;
};

// Computed outside this code base from the reference algorithm (see SimplexNoiseTest.cpp).
constexpr OctaveCase kGolden2D[] = {
    {5, 0, 9, 1, 1.0f, 1.0f, 0.3157048225402832f},
    {-37, 0, 120, 3, 0.3f, 40.0f, 5.350588798522949f},
    {1000, 0, -2000, 4, 0.05f, 120.0f, 16.997234344482422f},
    {77, 0, 3, 8, 1.7f, 2.5f, 0.5743157267570496f},
    {-16, 0, -48, 2, 0.25f, 10.0f, -2.02893328666687f},
    {123456, 0, 654321, 3, 0.02f, 60.0f, 1.2735414505004883f},
};

constexpr OctaveCase kGolden3D[] = {
    {5, 9, -3, 1, 1.0f, 1.0f, 0.09191185981035233f},
    {-37, 12, 120, 3, 0.3f, 40.0f, -10.355928421020508f},
    {400, 7, -900, 2, 0.1f, 8.0f, -1.4351876974105835f},
};

class ChunkNoiseTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts from noise seeded the same
  // way.
  ChunkNoise noise_{kSeed};
};

TEST_F(ChunkNoiseTest, OctaveSumsMatchReference) {
  for (const OctaveCase& c : kGolden2D) {
    // The comparison is exact, with no tolerance, so even a change in the order of the float
    // arithmetic can fail it.
    EXPECT_EQ(noise_.GetValue2D(c.wx, c.wz, c.octaves, c.frequency, c.amplitude), c.expected)
        << "2D at (" << c.wx << ", " << c.wz << ") octaves " << c.octaves;
  }
  for (const OctaveCase& c : kGolden3D) {
    EXPECT_EQ(noise_.GetValue3D(c.wx, c.wy, c.wz, c.octaves, c.frequency, c.amplitude), c.expected)
        << "3D at (" << c.wx << ", " << c.wy << ", " << c.wz << ") octaves " << c.octaves;
  }
}

// Scaling coordinate 0 by a frequency leaves it at 0, so no octave moves off the origin, and a
// negative amplitude has nothing to flip.
TEST_F(ChunkNoiseTest, WorldOriginIsZeroForAnyOctavesAndAmplitude) {
  for (int octaves : {1, 3, 8}) {
    for (float amplitude : {1.0f, 40.0f, -3.5f}) {
      EXPECT_EQ(noise_.GetValue2D(0, 0, octaves, 0.7f, amplitude), 0.0f);
      EXPECT_EQ(noise_.GetValue3D(0, 0, 0, octaves, 0.7f, amplitude), 0.0f);
    }
  }
}

TEST_F(ChunkNoiseTest, NoOctavesGiveZeroEverywhere) {
  // Negative counts must act like 0 rather than fail or wrap round to a large loop count.
  for (int octaves : {0, -1, -8}) {
    EXPECT_EQ(noise_.GetValue2D(5, 9, octaves, 1.0f, 10.0f), 0.0f);
    EXPECT_EQ(noise_.GetValue3D(5, 2, 9, octaves, 1.0f, 10.0f), 0.0f);

    // The maps start at 7 so that a fill which returned early without writing would show up; zero
    // octaves must still overwrite the cells.
    FloatMap2D map(4, 4);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) map(i, j) = 7.0f;
    }
    noise_.FillMap2D(map, 3, -2, octaves, 1.0f, 10.0f);
    FloatMap3D volume(3, 2, 3);
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < 3; ++j) volume(i, k, j) = 7.0f;
      }
    }
    noise_.FillMap3D(volume, 3, -2, octaves, 1.0f, 10.0f);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) EXPECT_EQ(map(i, j), 0.0f) << i << ", " << j;
    }
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < 3; ++j) EXPECT_EQ(volume(i, k, j), 0.0f) << i << ", " << k << ", " << j;
      }
    }
  }
}

TEST_F(ChunkNoiseTest, FillMap2DEqualsGetValue2DAtChunkCoordinates) {
  struct Chunk {
    int n, cx, cz;
  };
  // Negative chunks and a size that is not a power of two are included: chunk -3 of size 17 starts
  // at world x -51, and its cell i = 16 is at -35.
  for (const Chunk& chunk : {Chunk{17, 0, 0}, Chunk{17, -3, 5}, Chunk{8, 40, -41}}) {
    FloatMap2D map(chunk.n, chunk.n);
    noise_.FillMap2D(map, chunk.cx, chunk.cz, 3, 0.4f, 25.0f);
    for (int i = 0; i < chunk.n; ++i) {
      for (int j = 0; j < chunk.n; ++j) {
        ASSERT_EQ(map(i, j),
                  noise_.GetValue2D(chunk.cx * chunk.n + i, chunk.cz * chunk.n + j, 3, 0.4f, 25.0f))
            << "chunk (" << chunk.cx << ", " << chunk.cz << ") cell " << i << ", " << j;
      }
    }
  }
}

TEST_F(ChunkNoiseTest, FillMap2DNeedsASquareOrWiderMap) {
  // The chunk size is taken from the first dimension, here 4. With only 3 columns the map is not
  // filled and keeps the zeros it was created with.
  FloatMap2D narrow(4, 3);
  noise_.FillMap2D(narrow, 1, 1, 2, 1.0f, 1.0f);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(narrow(i, j), 0.0f);
  }
  // Wider in the second dimension: only the first n columns are filled.
  FloatMap2D wide(3, 5);
  noise_.FillMap2D(wide, 1, 1, 2, 1.0f, 1.0f);
  // With n = 3 and chunk 1, cell 2 lies at world coordinate 1 * 3 + 2 = 5 on both axes.
  EXPECT_EQ(wide(2, 2), noise_.GetValue2D(5, 5, 2, 1.0f, 1.0f));
  EXPECT_EQ(wide(2, 4), 0.0f);
}

TEST_F(ChunkNoiseTest, FillMap3DPutsHeightInTheMiddleIndex) {
  constexpr int kN = 4;
  // A height different from kN keeps the middle index from being confused with the horizontal
  // ones.
  constexpr int kHeight = 3;
  FloatMap3D volume(kN, kHeight, kN);
  noise_.FillMap3D(volume, -2, 7, 2, 0.9f, 3.0f);
  for (int i = 0; i < kN; ++i) {
    for (int k = 0; k < kHeight; ++k) {
      for (int j = 0; j < kN; ++j) {
        // Only x and z get a chunk offset; k is the world height itself. For i = 3, j = 3 the
        // sample is at x = -8 + 3 = -5 and z = 28 + 3 = 31.
        ASSERT_EQ(volume(i, k, j), noise_.GetValue3D(-2 * kN + i, k, 7 * kN + j, 2, 0.9f, 3.0f))
            << i << ", " << k << ", " << j;
      }
    }
  }
}

}  // namespace
}  // namespace game
