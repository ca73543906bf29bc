// Seamless samples and the map builders of the noise base.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/world/noise/SimplexNoiseA.h"

namespace game {
namespace {

constexpr int kSeed = 12345;
// The circles are walked through sin and cos, so a whole period returns to the same value only
// up to their rounding (and the float rounding of the result).
constexpr double kPeriodTolerance = 1e-6;

class NoiseMapsTest : public ::testing::Test {
 protected:
  SimplexNoiseA noise_{kSeed};
};

TEST_F(NoiseMapsTest, SeamlessNoiseHasPeriodOne) {
  struct Point {
    double frequency, x, y;
  };
  constexpr Point kPoints[] = {
      {1.0, 0.1, 0.2},
      {4.0, 0.37, -0.8},
      {9.5, -2.25, 3.6},
      {32.0, 0.999, 0.001},
  };
  for (const Point& p : kPoints) {
    const double at = noise_.GetSeamlessNoise(p.frequency, p.x, p.y);
    EXPECT_NEAR(noise_.GetSeamlessNoise(p.frequency, p.x + 1.0, p.y), at, kPeriodTolerance);
    EXPECT_NEAR(noise_.GetSeamlessNoise(p.frequency, p.x, p.y + 1.0), at, kPeriodTolerance);
    EXPECT_NEAR(noise_.GetSeamlessNoise(p.frequency, p.x - 3.0, p.y + 2.0), at, kPeriodTolerance);
    const double line = noise_.GetSeamlessNoise(p.frequency, p.x);
    EXPECT_NEAR(noise_.GetSeamlessNoise(p.frequency, p.x + 1.0), line, kPeriodTolerance);
    EXPECT_NEAR(noise_.GetSeamlessNoise(p.frequency, p.x - 2.0), line, kPeriodTolerance);
  }
}

TEST_F(NoiseMapsTest, SeamlessNoiseVariesWithinAPeriod) {
  // A period of 1 must not come from a constant: the field changes over the period.
  double lowest = 1.0;
  double highest = -1.0;
  for (int n = 0; n < 64; ++n) {
    const double v = noise_.GetSeamlessNoise(6.0, n / 64.0, 0.3);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_GT(highest - lowest, 0.2);
}

TEST_F(NoiseMapsTest, SeamlessNoiseWalksCirclesOfCircumferenceFrequency) {
  // x = 0.25: the angle is a quarter turn, so the point is (f / 2pi, ~0) in the plane.
  const double f = 5.0;
  const double radius = f / NoiseBase::DOUBLE_PI;
  EXPECT_NEAR(noise_.GetSeamlessNoise(f, 0.25), noise_.GetNoise(radius, 0.0), 1e-6);
  EXPECT_NEAR(noise_.GetSeamlessNoise(f, 0.0, 0.25), noise_.GetNoise(0.0, radius, radius, 0.0),
              1e-6);
}

struct MapCell {
  int i, j;
  float simple, turbulence, sinus, seamless;
};

// 16 x 16 maps of 4 octaves from frequency 2, amplitude 1.5; computed outside this code base.
constexpr MapCell kMapCells[] = {
    {3, 5, 0.5063602924346924f, 0.6537241339683533f, 0.9661259651184082f, 0.28586453199386597f},
    {7, 1, -0.07859865576028824f, 0.5213825702667236f, -0.1283286064863205f, -0.04341106861829758f},
    {12, 15, -0.5850720405578613f, 0.8009345531463623f, -0.6960359811782837f, 0.04872385412454605f},
};

TEST_F(NoiseMapsTest, MapBuildersMatchReferenceCells) {
  const FloatMap2D simple = noise_.CreateSimpleMap(16, 4, 2.0f, 1.5f);
  const FloatMap2D turbulence = noise_.CreateTurbilenceMap(16, 4, 2.0f, 1.5f);
  const FloatMap2D sinus = noise_.CreateSinusMap(16, 4, 2.0f, 1.5f);
  const FloatMap2D seamless = noise_.CreateSimpleMap(16, 4, 2.0f, 1.5f, true);
  ASSERT_EQ(simple.Width(), 16);
  ASSERT_EQ(simple.Height(), 16);
  for (const MapCell& c : kMapCells) {
    EXPECT_EQ(simple(c.i, c.j), c.simple) << c.i << ", " << c.j;
    EXPECT_EQ(turbulence(c.i, c.j), c.turbulence) << c.i << ", " << c.j;
    // These two go through sin and cos: allow for the maths library's rounding.
    EXPECT_NEAR(sinus(c.i, c.j), c.sinus, 1e-6) << c.i << ", " << c.j;
    EXPECT_NEAR(seamless(c.i, c.j), c.seamless, 1e-6) << c.i << ", " << c.j;
  }
}

TEST_F(NoiseMapsTest, DefaultsAreEightOctavesAtUnitFrequencyAndAmplitude) {
  const FloatMap2D byDefault = noise_.CreateSimpleMap(8);
  const FloatMap2D spelled = noise_.CreateSimpleMap(8, 8, 1.0f, 1.0f, false);
  const FloatMap2D fewer = noise_.CreateSimpleMap(8, 7, 1.0f, 1.0f, false);
  int differing = 0;
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      EXPECT_EQ(byDefault(i, j), spelled(i, j));
      differing += byDefault(i, j) != fewer(i, j);
    }
  }
  EXPECT_GT(differing, 32);
}

TEST_F(NoiseMapsTest, TurbulenceIsNeverNegativeAndSinusStaysInUnitRange) {
  const FloatMap2D turbulence = noise_.CreateTurbilenceMap(24, 5, 1.5f, 1.0f);
  const FloatMap2D sinus = noise_.CreateSinusMap(24, 5, 1.5f, 1.0f);
  for (int i = 0; i < 24; ++i) {
    for (int j = 0; j < 24; ++j) {
      EXPECT_GE(turbulence(i, j), 0.0f);
      EXPECT_LE(std::fabs(sinus(i, j)), 1.0f);
    }
  }
}

TEST_F(NoiseMapsTest, SeamlessMapJoinsItsLastRowToItsFirst) {
  constexpr int kSize = 32;
  const FloatMap2D map = noise_.CreateSimpleMap(kSize, 3, 3.0f, 1.0f, true);
  // Across the wrap the map steps no more than between neighbours inside it.
  float inner = 0.0f;
  float wrap = 0.0f;
  for (int j = 0; j < kSize; ++j) {
    for (int i = 0; i + 1 < kSize; ++i) {
      inner = std::max(inner, std::fabs(map(i + 1, j) - map(i, j)));
      inner = std::max(inner, std::fabs(map(j, i + 1) - map(j, i)));
    }
    wrap = std::max(wrap, std::fabs(map(0, j) - map(kSize - 1, j)));
    wrap = std::max(wrap, std::fabs(map(j, 0) - map(j, kSize - 1)));
  }
  EXPECT_GT(inner, 0.0f);
  EXPECT_LE(wrap, inner);
}

TEST_F(NoiseMapsTest, EmptyAndZeroOctaveMaps) {
  EXPECT_TRUE(noise_.CreateSimpleMap(0).Empty());
  EXPECT_TRUE(noise_.CreateTurbilenceMap(-3).Empty());
  EXPECT_TRUE(noise_.CreateSinusMap(-1).Empty());
  for (bool seamless : {false, true}) {
    const FloatMap2D simple = noise_.CreateSimpleMap(6, 0, 1.0f, 1.0f, seamless);
    const FloatMap2D turbulence = noise_.CreateTurbilenceMap(6, -2, 1.0f, 1.0f, seamless);
    const FloatMap2D sinus = noise_.CreateSinusMap(6, 0, 1.0f, 1.0f, seamless);
    ASSERT_EQ(sinus.Width(), 6);
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(simple(i, j), 0.0f);
        EXPECT_EQ(turbulence(i, j), 0.0f);
        EXPECT_EQ(sinus(i, j), 0.0f);
      }
    }
  }
}

}  // namespace
}  // namespace game
