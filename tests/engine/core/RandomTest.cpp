// Random numbers: reproducible seeded generators, the ranges they draw from, the shared source's
// closed float range, and clock seeds that a run can make deterministic.

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace engine {
namespace {

// Mixes the three kinds of draw so that a difference in any of them shows. Both integer types fit
// in a double exactly, so vectors can be compared without a tolerance. The generator is taken by
// reference and moves on by count rounds.
std::vector<double> Draws(SeededRandom& random, int count) {
  std::vector<double> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(random.Next(-1000, 1000));
    out.push_back(random.NextDouble());
    out.push_back(random.NextU32());
  }
  return out;
}

TEST(SeededRandom, SameSeedSameSequenceOtherSeedOtherSequence) {
  SeededRandom a(1234);
  SeededRandom b(1234);
  SeededRandom c(1235);
  const std::vector<double> first = Draws(a, 200);
  EXPECT_EQ(first, Draws(b, 200));
  // The neighbouring seed 1235 is used because even close seeds must give different sequences.
  EXPECT_NE(first, Draws(c, 200));
}

TEST(SeededRandom, RawOutputIsTheStandardGenerators) {
  // The standard fixes the 10000th output of the 32-bit Mersenne Twister from seed 5489, which
  // is what makes seeded runs agree on every platform.
  SeededRandom random(5489);
  // Discards 9999 outputs, so the next call returns the 10000th. The check fails if NextU32 skips
  // or consumes more than one raw output per call.
  for (int i = 1; i < 10000; ++i) random.NextU32();
  EXPECT_EQ(random.NextU32(), 4123659995u);
}

TEST(SeededRandom, NextStaysInTheHalfOpenRangeAndReachesEveryValue) {
  struct Case {
    std::int32_t min;
    std::int32_t max;
  };
  SeededRandom random(99);
  // The ranges cover negative bounds, a range across zero and two that hold a single value.
  for (const Case& c : {Case{0, 6}, Case{-3, 3}, Case{-10, -4}, Case{5, 6}, Case{-1, 0}}) {
    std::set<std::int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
      const std::int32_t v = random.Next(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    // A half-open range holds max - min integers, so {-3, 3} must yield six distinct values. With
    // 2000 draws a missing value points to a bias, and the fixed seed keeps the outcome
    // repeatable.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)) << c.min << ".." << c.max;
  }
}

TEST(SeededRandom, WidestRangeAndEmptyRanges) {
  SeededRandom random(7);
  constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  bool negative = false;
  bool positive = false;
  for (int i = 0; i < 1000; ++i) {
    // The span is 2^32 - 1, which does not fit in a signed 32-bit integer, so the width has to be
    // computed without signed overflow.
    const std::int32_t v = random.Next(lowest, highest);
    ASSERT_LT(v, highest);
    negative = negative || v < 0;
    positive = positive || v > 0;
  }
  EXPECT_TRUE(negative && positive);
  EXPECT_EQ(random.Next(5, 5), 5);
  // A reversed range is treated like an empty one and gives its first argument, not a value
  // between the two.
  EXPECT_EQ(random.Next(5, -5), 5);
  EXPECT_EQ(random.Next(-2, -7), -2);
}

TEST(SeededRandom, NextDoubleIsInTheUnitIntervalAndSpreadOverIt) {
  SeededRandom random(2024);
  // The extremes start at the opposite ends so that the first draw replaces both.
  double lowest = 1.0;
  double highest = 0.0;
  double sum = 0.0;
  constexpr int kCount = 20000;
  for (int i = 0; i < kCount; ++i) {
    const double d = random.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    lowest = std::min(lowest, d);
    highest = std::max(highest, d);
    sum += d;
  }
  EXPECT_LT(lowest, 0.001);
  EXPECT_GT(highest, 0.999);
  // The mean of 20000 uniform draws has a standard error of about 0.002, so 0.01 leaves room for
  // chance while still exposing a skewed spread.
  EXPECT_NEAR(sum / kCount, 0.5, 0.01);
}

TEST(RandomSource, SeedingMakesItReproducible) {
  RandomSource a;
  RandomSource b;
  a.Seed(42);
  b.Seed(42);
  for (int i = 0; i < 100; ++i) {
    // Integer and float draws alternate, so both kinds must also advance the two sources equally.
    ASSERT_EQ(a.Range(-50, 50), b.Range(-50, 50));
    ASSERT_EQ(a.Range(0.0f, 10.0f), b.Range(0.0f, 10.0f));
  }
}

TEST(RandomSource, IntegerRangeNeverReturnsItsEnd) {
  RandomSource random;
  random.Seed(3);
  std::set<std::int32_t> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t v = random.Range(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 2);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 4u);
  // An empty range gives back its start, although a draw from a non-empty one excludes the end.
  EXPECT_EQ(random.Range(4, 4), 4);
}

TEST(RandomSource, FloatRangeIsClosedInEitherOrder) {
  RandomSource random;
  random.Seed(11);
  struct Case {
    float a;
    float b;
  };
  // Includes a pair given high to low and a pair with equal ends, which must return that one
  // value.
  for (const Case& c : {Case{0.0f, 1.0f}, Case{-3.5f, -1.25f}, Case{10.0f, -10.0f},
                        Case{2.0f, 2.0f}}) {
    const float lo = std::min(c.a, c.b);
    const float hi = std::max(c.a, c.b);
    for (int i = 0; i < 2000; ++i) {
      const float v = random.Range(c.a, c.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
    }
  }
  for (int i = 0; i < 1000; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

TEST(RandomSource, BothEndsOfTheFloatRangeAreReachable) {
  // Between two neighbouring floats every draw rounds to one end or the other; a half-open
  // range would never give the upper one.
  RandomSource random;
  random.Seed(5);
  const float a = 1.0f;
  // The next float above 1, so no value lies between the two bounds.
  const float b = std::nextafter(a, 2.0f);
  int lows = 0;
  int highs = 0;
  for (int i = 0; i < 200; ++i) {
    const float v = random.Range(a, b);
    ASSERT_TRUE(v == a || v == b) << v;
    (v == a ? lows : highs)++;
  }
  EXPECT_GT(lows, 0);
  EXPECT_GT(highs, 0);
}

// Restores the clock after each test, because the deterministic mode is global state that would
// otherwise leak into later tests.
class ClockSeeds : public ::testing::Test {
 protected:
  // Other tests must get the clock back.
  void TearDown() override { UseDeterministicClockSeeds(std::nullopt); }

  // Each call to ClockSeed moves the stream on, so the order and number of calls matter when two
  // runs are compared.
  static std::vector<std::uint32_t> Take(int count) {
    std::vector<std::uint32_t> seeds;
    for (int i = 0; i < count; ++i) seeds.push_back(ClockSeed());
    return seeds;
  }
};

TEST_F(ClockSeeds, DeterministicStreamRepeatsAndDependsOnItsSeed) {
  UseDeterministicClockSeeds(77);
  const std::vector<std::uint32_t> first = Take(5);
  // Setting the same seed again restarts the stream from its beginning.
  UseDeterministicClockSeeds(77);
  EXPECT_EQ(Take(5), first);
  UseDeterministicClockSeeds(78);
  EXPECT_NE(Take(5), first);

  // Everything seeded from the clock follows the stream.
  UseDeterministicClockSeeds(77);
  // Both objects draw their seeds from the stream when they are created, so the second pair has to
  // be built in the same order after the restart to match.
  SeededRandom fromClock = SeededRandom::FromClock();
  RandomSource source;
  UseDeterministicClockSeeds(77);
  SeededRandom again = SeededRandom::FromClock();
  RandomSource sourceAgain;
  EXPECT_EQ(Draws(fromClock, 50), Draws(again, 50));
  for (int i = 0; i < 50; ++i) ASSERT_EQ(source.Range(0, 1000000), sourceAgain.Range(0, 1000000));
}

TEST_F(ClockSeeds, ResettingReturnsToTheClock) {
  UseDeterministicClockSeeds(77);
  const std::vector<std::uint32_t> deterministic = Take(4);
  UseDeterministicClockSeeds(std::nullopt);
  const std::vector<std::uint32_t> fromClock = Take(4);
  // A leftover deterministic stream would either repeat these values or carry on from them, and
  // this comparison catches the repeat.
  EXPECT_NE(fromClock, deterministic);
  // Seeds taken in quick succession still differ.
  EXPECT_EQ(std::set<std::uint32_t>(fromClock.begin(), fromClock.end()).size(), 4u);
}

}  // namespace
}  // namespace engine
