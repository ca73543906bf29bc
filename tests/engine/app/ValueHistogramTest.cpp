#include "engine/app/ValueHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace engine {
namespace {

// The percentile over all the values kept, as the runner computed it before it summarised.
double ExactPercentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const double rank = p * static_cast<double>(values.size() - 1);
  const std::size_t low = static_cast<std::size_t>(std::floor(rank));
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (rank - static_cast<double>(low));
}

constexpr double kMsQuantum = 0.001;
constexpr int kBits = 12;

// The summary's promise: half a quantum plus 1 part in 2^bits of the value.
double Allowed(double exact) { return kMsQuantum / 2 + exact / 4096.0 + 1e-12; }

TEST(ValueHistogram, PercentilesMatchExactOnesOnFrameTimeShapes) {
  struct Case {
    const char* name;
    std::vector<double> values;
  };
  std::mt19937 random(7);
  std::vector<double> steady, spiky, wide;
  std::uniform_real_distribution<double> around(0.45, 0.65);
  for (int i = 0; i < 20000; ++i) steady.push_back(around(random));
  // Mostly fast frames with a slow one in fifty: p99 lands among the slow ones.
  for (int i = 0; i < 20000; ++i) spiky.push_back(i % 50 == 0 ? 16.0 + around(random) * 10 : around(random));
  // From microseconds to seconds, evenly on a log scale: every bucket range is used.
  std::uniform_real_distribution<double> exponent(-3.0, 3.5);
  for (int i = 0; i < 20000; ++i) wide.push_back(std::pow(10.0, exponent(random)));
  const Case cases[] = {
      {"steady", steady}, {"spiky", spiky}, {"wide", wide},
      {"one", {3.25}}, {"two", {1.0, 250.0}}, {"ramp", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
  };
  for (const Case& c : cases) {
    ValueHistogram h(kMsQuantum, kBits);
    for (double v : c.values) h.Add(v);
    ASSERT_EQ(h.count(), c.values.size()) << c.name;
    EXPECT_DOUBLE_EQ(h.max(), *std::max_element(c.values.begin(), c.values.end())) << c.name;
    for (double p : {0.0, 0.1, 0.5, 0.9, 0.99, 0.999, 1.0}) {
      const double exact = ExactPercentile(c.values, p);
      EXPECT_NEAR(h.Percentile(p), exact, Allowed(exact)) << c.name << " p=" << p;
    }
  }
}

TEST(ValueHistogram, FrameTimesAreWellWithinATenthOfAMillisecond) {
  // Frame times up to a fifth of a second, each read back as the middle of three, which is
  // neither the smallest nor the largest and so comes from its bucket.
  for (double v = 0.0; v < 200.0; v += 0.3217) {
    ValueHistogram h(kMsQuantum, kBits);
    h.Add(0.0);
    h.Add(v);
    h.Add(1000.0);
    EXPECT_NEAR(h.Percentile(0.5), v, 0.05) << v;
  }
}

TEST(ValueHistogram, WholeCountsAreExactBelowTheFineRange) {
  ValueHistogram h(1.0, kBits);
  std::vector<double> calls;
  for (int i = 0; i < 999; ++i) calls.push_back(static_cast<double>((i * 37) % 4000));
  for (double v : calls) h.Add(v);
  for (double p : {0.25, 0.5, 0.75, 0.99}) {
    EXPECT_DOUBLE_EQ(h.Percentile(p), ExactPercentile(calls, p)) << p;
  }
}

TEST(ValueHistogram, SizeStaysTheSameHoweverManyValues) {
  ValueHistogram h(kMsQuantum, kBits);
  const std::size_t buckets = h.bucketCount();
  for (int i = 0; i < 2'000'000; ++i) h.Add(0.5 + (i % 1000) * 0.01);
  EXPECT_EQ(h.bucketCount(), buckets);
  EXPECT_EQ(h.count(), 2'000'000u);
  EXPECT_NEAR(h.mean(), 0.5 + 999 * 0.01 / 2, 1e-6);
}

TEST(ValueHistogram, OddValuesCountAsZeroAndHugeOnesKeepTheirMaximum) {
  ValueHistogram h(kMsQuantum, kBits);
  EXPECT_EQ(h.Percentile(0.5), 0.0) << "empty";
  h.Add(-4.0);
  h.Add(std::numeric_limits<double>::quiet_NaN());
  h.Add(std::numeric_limits<double>::infinity());
  EXPECT_EQ(h.count(), 3u);
  EXPECT_EQ(h.max(), 0.0);
  h.Add(1e30);  // beyond the last bucket
  EXPECT_EQ(h.max(), 1e30);
  EXPECT_EQ(h.Percentile(1.0), 1e30);
  EXPECT_EQ(h.Percentile(0.5), 0.0);
  h.Clear();
  EXPECT_EQ(h.count(), 0u);
  EXPECT_EQ(h.max(), 0.0);
  h.Add(2.5);
  EXPECT_DOUBLE_EQ(h.Percentile(0.5), 2.5);
}

}  // namespace
}  // namespace engine
