// Simplex noise values and tables. The golden values were computed outside this code base from
// the published reference algorithm (with its own 4D traversal table and its own generator of the
// hash table), changed only in the three ways this game's noise differs: hash table drawn from the
// seeded generator, half the final scale, results rounded to float.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "engine/core/Random.h"
#include "game/world/noise/SimplexNoiseA.h"

namespace game {
namespace {

constexpr int kSeed = 12345;

struct Golden2 {
  double x, y, expected;
};
struct Golden3 {
  double x, y, z, expected;
};
struct Golden4 {
  double x, y, z, w, expected;
};

// Points from every scale: inside one cell, a few cells out, and far enough that the 256-cell
// wrap of the hash table matters.
constexpr Golden2 kGolden2[] = {
    {-0.0538, 0.4109, 0.04598618671298027},      {-2.7475, 5.4222, -0.17404022812843323},
    {-7.1929, 17.3292, -0.12919676303863525},    {-140.8673, -152.9, 0.032217178493738174},
    {-841.279, 2277.5913, -0.20537999272346497}, {0.8338, -0.3428, -0.32995545864105225},
    {2.8568, 0.2709, 0.0429142601788044},        {18.5088, 39.973, 0.18495172262191772},
    {-176.1709, 151.5544, 0.2325160652399063},   {-314.6678, 2090.3488, 0.20678173005580902},
    {-0.5173, -0.1586, 0.03133435547351837},     {-6.1812, -2.1078, 0.2511643171310425},
};

constexpr Golden3 kGolden3[] = {
    {-0.1502, -0.6765, 0.4383, 0.17700867354869843},
    {3.6794, -1.5357, -2.1659, 0.3390999734401703},
    {-23.9082, -5.8555, -14.6837, -0.1335873156785965},
    {-171.5658, 220.6803, -162.5382, 0.44612637162208557},
    {-4595.1295, -2747.8031, -4805.7919, -0.21542179584503174},
    {0.6577, 0.6191, -0.3254, -0.07876484096050262},
    {6.4448, 4.2613, -1.1053, -0.0909217968583107},
    {-31.0372, 28.1073, 8.5359, 0.02441055327653885},
    {-161.6386, 297.0518, -80.5737, -0.0268540158867836},
    {-2969.0762, -66.5822, 3365.1361, -0.02103717066347599},
    {-0.6455, -0.2029, -0.2929, -0.06842312961816788},
    {-4.6226, 2.7383, 5.0566, 0.19160030782222748},
};

constexpr Golden4 kGolden4[] = {
    {-0.3027, -0.5276, 0.3358, -0.7236, -0.19702942669391632},
    {-2.096, -5.8599, 4.2421, -3.65, -0.32817208766937256},
    {-3.1068, -18.9099, 1.8959, -5.1186, -0.25112229585647583},
    {283.2088, -179.4385, -257.4914, -118.4992, -0.27807068824768066},
    {-2813.1362, -3045.5954, -1114.0104, 152.68, 0.12835049629211426},
    {0.3968, 0.2402, -0.6866, -0.7996, 0.3493770658969879},
    {-5.2434, 4.6136, 5.6934, 1.6092, 0.04108862206339836},
    {18.5472, -27.0372, -29.9748, -31.6562, -0.03063124231994152},
    {266.1584, 37.0057, 296.7742, 78.9065, -0.20154069364070892},
    {953.8512, 600.3316, 442.8523, -1852.6044, 0.09369635581970215},
    {-0.6788, -0.8479, -0.7893, 0.2436, 0.07830321043729782},
    {1.7486, 1.6781, -4.0576, -4.09, -0.08675256371498108},
};

TEST(SimplexNoiseGolden, HashTableComesFromTheSeededGenerator) {
  const SimplexNoiseA noise(kSeed);
  const auto& table = noise.Permutation();
  const std::array<int, 8> head{226, 229, 29, 129, 164, 169, 254, 126};
  const std::array<int, 4> tail{170, 62, 147, 127};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), table.begin()));
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), table.end() - 4));
  // 256 independent draws: repeats, so not a permutation of 0-255.
  EXPECT_EQ(std::set<int>(table.begin(), table.end()).size(), 169u);
  EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](int v) { return v >= 0 && v <= 255; }));
}

TEST(SimplexNoiseGolden, MatchesReferenceIn2D) {
  const SimplexNoiseA noise(kSeed);
  for (const Golden2& g : kGolden2) {
    EXPECT_EQ(noise.GetNoise(g.x, g.y), g.expected) << "at (" << g.x << ", " << g.y << ")";
  }
}

TEST(SimplexNoiseGolden, MatchesReferenceIn3D) {
  const SimplexNoiseA noise(kSeed);
  for (const Golden3& g : kGolden3) {
    EXPECT_EQ(noise.GetNoise(g.x, g.y, g.z), g.expected)
        << "at (" << g.x << ", " << g.y << ", " << g.z << ")";
  }
}

TEST(SimplexNoiseGolden, MatchesReferenceIn4D) {
  const SimplexNoiseA noise(kSeed);
  for (const Golden4& g : kGolden4) {
    EXPECT_EQ(noise.GetNoise(g.x, g.y, g.z, g.w), g.expected)
        << "at (" << g.x << ", " << g.y << ", " << g.z << ", " << g.w << ")";
  }
}

TEST(SimplexNoiseGolden, VirtualAndDirectEvaluationAgree) {
  const SimplexNoiseA noise(kSeed);
  const NoiseBase& base = noise;
  for (const Golden4& g : kGolden4) {
    EXPECT_EQ(base.GetNoise(g.x, g.y), noise.Noise2D(g.x, g.y));
    EXPECT_EQ(base.GetNoise(g.x, g.y, g.z), noise.Noise3D(g.x, g.y, g.z));
    EXPECT_EQ(base.GetNoise(g.x, g.y, g.z, g.w), noise.Noise4D(g.x, g.y, g.z, g.w));
  }
}

TEST(SimplexNoiseFastFloor, TruncatesAboveZeroAndStepsDownOtherwise) {
  struct Case {
    double x;
    int expected;
  };
  constexpr Case kCases[] = {
      {2.5, 2},   {-0.5, -1},  {0.0, -1},     {-0.0, -1},    {-2.0, -3},    {3.0, 3},
      {0.999, 0}, {1e-300, 0}, {-2.0001, -3}, {-1e-300, -1}, {255.75, 255}, {-256.25, -257},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(SimplexNoiseA::FastFloor(c.x), c.expected) << "FastFloor(" << c.x << ")";
  }
}

TEST(SimplexNoiseFastFloor, CellChoiceAtWholeNumbersDoesNotShowInTheValues) {
  // Points on a 2D cell border (whole first skewed coordinate, as at FastFloor(-2) = -3), nudged
  // to either side: the two cells give the same value there. (In 3D and 4D the kernel radius
  // reaches past the neighbouring simplices, so the field has tiny steps at some borders in any
  // cell choice: the reference algorithm behaves the same.)
  const SimplexNoiseA noise(kSeed);
  constexpr double kNudge = 1e-9;
  for (int border : {-3, -2, -1, 0, 1, 4}) {
    const double skewedY = 0.4;
    const double t2 = (border + skewedY) * SimplexNoiseA::G2;
    const double x = border - t2;
    const double y = skewedY - t2;
    const double on = noise.GetNoise(x, y);
    EXPECT_NEAR(noise.GetNoise(x - kNudge, y), on, 1e-6) << border;
    EXPECT_NEAR(noise.GetNoise(x + kNudge, y), on, 1e-6) << border;
  }
}

TEST(SimplexNoiseLattice, OriginIsExactlyZeroInEveryDimension) {
  for (int seed : {1, kSeed, -77, 99999}) {
    const SimplexNoiseA noise(seed);
    EXPECT_EQ(noise.GetNoise(0.0, 0.0), 0.0) << "seed " << seed;
    EXPECT_EQ(noise.GetNoise(0.0, 0.0, 0.0), 0.0) << "seed " << seed;
    EXPECT_EQ(noise.GetNoise(0.0, 0.0, 0.0, 0.0), 0.0) << "seed " << seed;
  }
}

TEST(SimplexNoiseLattice, VanishesAtSkewedLatticePoints) {
  // At a lattice point every corner but its own is out of reach and its own offset is zero; in
  // floating point the offset is zero or a rounding error, so the value is 0 to within 1e-12
  // (typical values are around 0.1).
  const SimplexNoiseA noise(kSeed);
  constexpr double kZero = 1e-12;
  for (int a = -7; a <= 7; a += 2) {
    for (int b = -6; b <= 6; b += 3) {
      const double t2 = (a + b) * SimplexNoiseA::G2;
      EXPECT_NEAR(noise.GetNoise(a - t2, b - t2), 0.0, kZero) << a << ", " << b;
      const int c = a - b;
      const double t3 = (a + b + c) * SimplexNoiseA::G3;
      EXPECT_NEAR(noise.GetNoise(a - t3, b - t3, c - t3), 0.0, kZero) << a << ", " << b;
      const int d = b + 2;
      const double t4 = (a + b + c + d) * SimplexNoiseA::G4;
      EXPECT_NEAR(noise.GetNoise(a - t4, b - t4, c - t4, d - t4), 0.0, kZero) << a << ", " << b;
    }
  }
  // Integer points with a coordinate sum divisible by 3 are 3D lattice points; (2, 7, -6) is
  // one where the arithmetic is exact.
  EXPECT_EQ(noise.GetNoise(2.0, 7.0, -6.0), 0.0);
}

TEST(SimplexNoiseTables, TraversalTableHoldsTheRankOfEachCoordinate) {
  const auto& table = SimplexNoiseA::simplex;
  EXPECT_EQ(table[0], (SimplexNoiseA::Grad4{0, 1, 2, 3}));
  EXPECT_EQ(table[63], (SimplexNoiseA::Grad4{3, 2, 1, 0}));
  // A few rows as the reference prints them.
  EXPECT_EQ(table[1], (SimplexNoiseA::Grad4{0, 1, 3, 2}));
  EXPECT_EQ(table[7], (SimplexNoiseA::Grad4{1, 2, 3, 0}));
  EXPECT_EQ(table[30], (SimplexNoiseA::Grad4{2, 3, 0, 1}));
  EXPECT_EQ(table[52], (SimplexNoiseA::Grad4{3, 0, 1, 2}));

  // Every ordering of four distinct values finds its ranks under its comparison code.
  std::array<double, 4> v{0.1, 0.7, -0.4, 0.3};
  std::sort(v.begin(), v.end());
  std::set<int> codes;
  do {
    const int c = 32 * (v[0] > v[1]) + 16 * (v[0] > v[2]) + 8 * (v[1] > v[2]) + 4 * (v[0] > v[3]) +
                  2 * (v[1] > v[3]) + (v[2] > v[3]);
    codes.insert(c);
    for (int n = 0; n < 4; ++n) {
      const auto exceeded = std::count_if(v.begin(), v.end(), [&](double o) { return v[n] > o; });
      EXPECT_EQ(table[c][n], exceeded) << "code " << c << " coordinate " << n;
    }
  } while (std::next_permutation(v.begin(), v.end()));
  EXPECT_EQ(codes.size(), 24u);

  // The 40 codes no ordering produces hold zeros.
  int zeroRows = 0;
  for (int c = 0; c < 64; ++c) {
    if (codes.count(c) == 0) {
      EXPECT_EQ(table[c], (SimplexNoiseA::Grad4{0, 0, 0, 0})) << "code " << c;
      ++zeroRows;
    }
  }
  EXPECT_EQ(zeroRows, 40);
}

TEST(SimplexNoiseTables, FourDimensionalGradientsAreGroupedByTheirZero) {
  for (int row = 0; row < 32; ++row) {
    const int zeroAt = row / 8;
    const int signs = row % 8;  // bit 2 = first non-zero component, 1 = negative
    int bit = 2;
    for (int component = 0; component < 4; ++component) {
      const int value = SimplexNoiseA::grad4[row][component];
      if (component == zeroAt) {
        EXPECT_EQ(value, 0) << "row " << row;
      } else {
        EXPECT_EQ(value, ((signs >> bit) & 1) ? -1 : 1) << "row " << row << " comp " << component;
        --bit;
      }
    }
  }
}

TEST(SimplexNoiseSeeds, WrappedTableRepeatsTheDrawnTable) {
  const SimplexNoiseA noise(kSeed);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(noise.PermWrapped()[i], noise.Permutation()[i]);
    EXPECT_EQ(noise.PermWrapped()[i + 256], noise.PermWrapped()[i]);
  }
}

TEST(SimplexNoiseSeeds, SameSeedSameFieldOtherSeedOtherField) {
  const SimplexNoiseA first(4242);
  const SimplexNoiseA second(4242);
  const SimplexNoiseA other(4243);
  int differing = 0;
  for (const Golden4& g : kGolden4) {
    EXPECT_EQ(first.GetNoise(g.x, g.y), second.GetNoise(g.x, g.y));
    EXPECT_EQ(first.GetNoise(g.x, g.y, g.z), second.GetNoise(g.x, g.y, g.z));
    EXPECT_EQ(first.GetNoise(g.x, g.y, g.z, g.w), second.GetNoise(g.x, g.y, g.z, g.w));
    differing += first.GetNoise(g.x, g.y, g.z) != other.GetNoise(g.x, g.y, g.z);
  }
  EXPECT_GE(differing, 10);
}

TEST(SimplexNoiseSeeds, NoiseRepeatsEvery256SkewedCells) {
  // Shifting by 256 whole cells along a skewed axis lands on the same hash entries.
  const SimplexNoiseA noise(kSeed);
  const double x = 0.3125;
  const double y = -1.75;
  // The skewed step (256, 0) is (256 - 256 G2, -256 G2) in noise coordinates; the offsets inside
  // the cell then differ only by rounding.
  const double shift = 256.0 - 256.0 * SimplexNoiseA::G2;
  const double across = -256.0 * SimplexNoiseA::G2;
  EXPECT_NEAR(noise.GetNoise(x + shift, y + across), noise.GetNoise(x, y), 1e-5);
}

class ClockSeededNoise : public ::testing::Test {
 protected:
  void TearDown() override { engine::UseDeterministicClockSeeds(std::nullopt); }
};

TEST_F(ClockSeededNoise, SeedZeroFollowsTheClockSeedStream) {
  engine::UseDeterministicClockSeeds(31u);
  const SimplexNoiseA first(0);
  const SimplexNoiseA next(0);
  engine::UseDeterministicClockSeeds(31u);
  const SimplexNoiseA again(0);
  EXPECT_EQ(first.Permutation(), again.Permutation());
  EXPECT_NE(first.Permutation(), next.Permutation());
  const SimplexNoiseA defaulted;  // same as seed 0: takes the stream's next seed
  EXPECT_EQ(defaulted.Permutation(), next.Permutation());
}

TEST_F(ClockSeededNoise, RandomizeRebuildsTheHashTables) {
  engine::UseDeterministicClockSeeds(8u);
  SimplexNoiseA noise(kSeed);
  const auto before = noise.Permutation();
  noise.Randomize();
  EXPECT_NE(noise.Permutation(), before);
  for (int i = 0; i < 512; ++i) EXPECT_EQ(noise.PermWrapped()[i], noise.Permutation()[i & 255]);
  EXPECT_NE(noise.GetNoise(kGolden2[0].x, kGolden2[0].y), kGolden2[0].expected);
}

TEST(SimplexNoiseRange, EveryValueIsAFloatWithinHalfUnit) {
  const SimplexNoiseA noise(kSeed);
  double largest = 0.0;
  for (int n = 0; n < 4000; ++n) {
    const double x = n * 0.173 - 300.0;
    const double y = std::sin(n * 1.3) * 50.0;
    const double z = n * -0.091;
    const double w = std::cos(n * 0.7) * 9.0;
    for (double v : {noise.GetNoise(x, y), noise.GetNoise(x, y, z), noise.GetNoise(x, y, z, w)}) {
      ASSERT_EQ(static_cast<double>(static_cast<float>(v)), v) << "sample " << n;
      ASSERT_LE(std::fabs(v), 0.6) << "sample " << n;
      largest = std::max(largest, std::fabs(v));
    }
  }
  // Half the reference's scale: the field still reaches well past a quarter.
  EXPECT_GT(largest, 0.3);
}

}  // namespace
}  // namespace game
