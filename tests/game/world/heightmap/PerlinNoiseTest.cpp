// The lattice gradient noise: the published permutation and its wrapping, the nesting of the
// lattice index, gradients spread over the unit sphere from a seeded or clock-seeded generator,
// zeros at lattice points, the slope at each of a cell's eight corners, the cell centre as the
// mean of its corners, and rows of samples equal to single ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/Random.h"
#include "game/world/heightmap/PerlinNoise.h"

namespace game {
namespace {

PerlinNoise Seeded(std::uint32_t seed) { return PerlinNoise(engine::SeededRandom(seed)); }

engine::Vec3 GradientAt(const PerlinNoise& noise, int ix, int iy, int iz) {
  const auto index = static_cast<std::size_t>(noise.Index(ix, iy, iz)) * 3;
  const auto& g = noise.gradients();
  return engine::Vec3(g[index], g[index + 1], g[index + 2]);
}

TEST(PerlinNoisePermutation, IsThePublishedShuffleOfZeroTo255) {
  const PerlinNoise noise = Seeded(1);
  const auto& perm = noise.perm();
  EXPECT_EQ(std::set<int>(perm.begin(), perm.end()).size(), 256u);
  EXPECT_EQ(*std::max_element(perm.begin(), perm.end()), 255);
  const std::array<int, 16> head = {225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70, 213, 69, 158, 33, 252};
  const std::array<int, 9> tail = {0, 216, 186, 60, 83, 105, 97, 204, 52};
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(perm[i], head[i]) << "entry " << i;
  for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(perm[247 + i], tail[i]) << "entry " << 247 + i;
}

TEST(PerlinNoisePermutation, PermutateWrapsEveryIntegerOntoTheTable) {
  const PerlinNoise noise = Seeded(1);
  struct Case {
    int x, expected;
  };
  const Case cases[] = {{0, 225}, {255, 52}, {-1, 52}, {256, 225}, {-256, 225}, {-255, 155}, {511, 52}, {2, 210}};
  for (const Case& c : cases) EXPECT_EQ(noise.Permutate(c.x), c.expected) << "Permutate(" << c.x << ")";
}

TEST(PerlinNoisePermutation, IndexFeedsZThenYThenX) {
  // Worked by hand from the table: Index(0, 0, 0) = perm[perm[perm[0]]] = perm[perm[225]] = perm[79].
  const PerlinNoise noise = Seeded(1);
  struct Case {
    int ix, iy, iz, expected;
  };
  const Case cases[] = {{0, 0, 0, 218}, {1, 0, 0, 170}, {0, 1, 0, 140}, {0, 0, 1, 158}, {-1, -1, -1, 193}, {3, 1, 7, 235}};
  for (const Case& c : cases) {
    EXPECT_EQ(noise.Index(c.ix, c.iy, c.iz), c.expected) << "Index(" << c.ix << ", " << c.iy << ", " << c.iz << ")";
  }
}

TEST(PerlinNoiseGradients, AreUnitVectorsSpreadOverTheWholeSphere) {
  const PerlinNoise noise = Seeded(2024);
  const auto& g = noise.gradients();
  engine::Vec3 sum(0.0f);
  int upper = 0, east = 0;
  for (int i = 0; i < PerlinNoise::GradientSizeTable; ++i) {
    const engine::Vec3 v(g[i * 3], g[i * 3 + 1], g[i * 3 + 2]);
    EXPECT_NEAR(glm::length(v), 1.0f, 1e-5f) << "gradient " << i;
    sum += v;
    upper += v.z > 0.0f;
    east += v.x > 0.0f;
  }
  // 256 uniform directions: the mean is near the centre, each half holds about half of them.
  EXPECT_LT(glm::length(sum / 256.0f), 0.15f);
  EXPECT_GT(upper, 90);
  EXPECT_LT(upper, 166);
  EXPECT_GT(east, 90);
  EXPECT_LT(east, 166);
}

TEST(PerlinNoiseGradients, TheSameGeneratorGivesTheSameNoiseAndClockSeedsFollowTheRunSeed) {
  EXPECT_EQ(Seeded(5).gradients(), Seeded(5).gradients());
  EXPECT_NE(Seeded(5).gradients(), Seeded(6).gradients());

  // As with --seed: the clock seeds come from a stream, so each instance differs but a run repeats.
  engine::UseDeterministicClockSeeds(77u);
  const PerlinNoise first, second;
  engine::UseDeterministicClockSeeds(77u);
  const PerlinNoise again;
  engine::UseDeterministicClockSeeds(std::nullopt);
  EXPECT_NE(first.gradients(), second.gradients());
  EXPECT_EQ(first.gradients(), again.gradients());
}

TEST(PerlinNoiseValue, IsZeroAtEveryLatticePoint) {
  const PerlinNoise noise = Seeded(3);
  const std::array<int, 3> points[] = {{0, 0, 0}, {0, 1, 0}, {3, 1, 7}, {-2, 5, -9}, {255, 256, -1}, {-300, 1, 1000}};
  for (const auto& p : points) {
    EXPECT_EQ(noise.Noise(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])), 0.0f)
        << p[0] << ", " << p[1] << ", " << p[2];
  }
}

TEST(PerlinNoiseValue, LeavesEachCornerAlongThatCornersGradient) {
  // The smoothing is flat at the corners, so a short step d from lattice point P changes the noise
  // by about gradient(P) . d. Steps into all eight octants reach P as each of a cell's corners.
  const PerlinNoise noise = Seeded(4);
  const engine::Vec3 corner(3.0f, 1.0f, -6.0f);
  constexpr float kStep = 1.0f / 1024.0f;
  for (int octant = 0; octant < 8; ++octant) {
    const engine::Vec3 d(octant & 1 ? -kStep : kStep, octant & 2 ? -0.6f * kStep : 0.6f * kStep,
                         octant & 4 ? -0.8f * kStep : 0.8f * kStep);
    const engine::Vec3 at = corner + d;
    const float slope = glm::dot(GradientAt(noise, 3, 1, -6), d);
    EXPECT_NEAR(noise.Noise(at.x, at.y, at.z), slope, 1e-5f) << "octant " << octant;
  }
}

TEST(PerlinNoiseValue, TheCellCentreIsTheMeanOfItsEightCorners) {
  const PerlinNoise noise = Seeded(9);
  for (const auto& cell : {std::array<int, 3>{0, 1, 0}, std::array<int, 3>{-4, 7, 2}}) {
    double mean = 0.0;
    for (int corner = 0; corner < 8; ++corner) {
      const int dx = corner & 1, dy = (corner >> 1) & 1, dz = (corner >> 2) & 1;
      const engine::Vec3 offset(0.5f - static_cast<float>(dx), 0.5f - static_cast<float>(dy), 0.5f - static_cast<float>(dz));
      mean += glm::dot(GradientAt(noise, cell[0] + dx, cell[1] + dy, cell[2] + dz), offset) / 8.0;
    }
    const float value = noise.Noise(static_cast<float>(cell[0]) + 0.5f, static_cast<float>(cell[1]) + 0.5f,
                                    static_cast<float>(cell[2]) + 0.5f);
    EXPECT_NEAR(value, mean, 1e-6) << cell[0] << ", " << cell[1] << ", " << cell[2];
  }
}

TEST(PerlinNoiseValue, StaysInsideTheUnitRangeAndVaries) {
  const PerlinNoise noise = Seeded(11);
  float low = 0.0f, high = 0.0f;
  for (int i = 0; i < 4000; ++i) {
    const float x = static_cast<float>(i % 40) * 0.37f - 7.0f, z = static_cast<float>(i / 40) * 0.29f - 11.0f;
    const float v = noise.Noise(x, 1.0f + 0.013f * static_cast<float>(i % 17), z);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_GE(low, -1.0f);
  EXPECT_LE(high, 1.0f);
  EXPECT_LT(low, -0.2f);
  EXPECT_GT(high, 0.2f);
}

TEST(PerlinNoiseValue, ARowOfSamplesGivesExactlyThePointwiseValues) {
  const PerlinNoise noise = Seeded(12);
  std::vector<float> xs;
  for (int k = 0; k < 300; ++k) xs.push_back(static_cast<float>(k) * 0.0731f - 9.0f);
  xs.push_back(-1.0f);
  xs.push_back(4.0f);
  struct Row {
    float y, z;
  };
  for (const Row row : {Row{1.0f, 0.0f}, Row{1.0f, 3.95f}, Row{-2.3f, 7.1f}, Row{0.5f, -0.25f}}) {
    std::vector<float> out(xs.size(), 99.0f);
    noise.NoiseRow(xs.data(), static_cast<int>(xs.size()), row.y, row.z, out.data());
    for (std::size_t k = 0; k < xs.size(); ++k) {
      const float expected = noise.Noise(xs[k], row.y, row.z);
      ASSERT_EQ(std::memcmp(&out[k], &expected, sizeof expected), 0)
          << "x " << xs[k] << " y " << row.y << " z " << row.z << ": " << out[k] << " vs " << expected;
    }
  }
}

TEST(PerlinNoiseHelpers, SmoothIsTheCubicEaseAndLerpRunsFromTheFirstValue) {
  struct Case {
    float x, smooth;
  };
  for (const Case& c : {Case{0.0f, 0.0f}, Case{1.0f, 1.0f}, Case{0.5f, 0.5f}, Case{0.25f, 0.15625f}, Case{0.75f, 0.84375f}}) {
    EXPECT_FLOAT_EQ(PerlinNoise::Smooth(c.x), c.smooth) << c.x;
  }
  EXPECT_FLOAT_EQ(PerlinNoise::Lerp(0.25f, 2.0f, 6.0f), 3.0f);
  EXPECT_FLOAT_EQ(PerlinNoise::Lerp(0.0f, -1.0f, 5.0f), -1.0f);
  EXPECT_FLOAT_EQ(PerlinNoise::Lerp(1.0f, -1.0f, 5.0f), 5.0f);
}

}  // namespace
}  // namespace game
