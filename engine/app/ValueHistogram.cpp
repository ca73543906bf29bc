/*
 * Counts values in buckets that widen with the value and reads percentiles back by walking the
 * counts. Add and BucketOf lead from value to bucket, ValueAtRank and Middle back again. BucketOf,
 * Middle and the table size set in the constructor share one layout and must change together.
 */
#include "engine/app/ValueHistogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {

// Steps beyond 2^32 (over an hour of frame time in microseconds) share the last bucket.
constexpr int kTopBits = 32;

}  // namespace

ValueHistogram::ValueHistogram(double quantum, int bits)
    : quantum_(quantum > 0.0 && std::isfinite(quantum) ? quantum : 1.0),
      bits_(std::clamp(bits, 2, 20)) {
  const std::size_t exact = std::size_t{1} << bits_;
  const std::size_t half = exact / 2;
  // One exact range, then a range of `half` buckets for each further power of two.
  counts_.assign(exact + static_cast<std::size_t>(kTopBits - bits_) * half, 0);
}

// With bits_ = 4, 37 steps have bit width 6, so shift is 2, sub is 9 and the index is 16 + 8 + 1 =
// 25. Middle(25) gives 37.5, the centre of 36 to 39.
std::size_t ValueHistogram::BucketOf(std::uint64_t steps) const {
  const std::uint64_t exact = std::uint64_t{1} << bits_;
  if (steps < exact) return static_cast<std::size_t>(steps);
  const int shift = std::bit_width(steps) - bits_;  // >= 1
  const std::uint64_t sub = steps >> shift;          // in [exact / 2, exact)
  const std::size_t index = static_cast<std::size_t>(
      exact + static_cast<std::uint64_t>(shift - 1) * (exact / 2) + (sub - exact / 2));
  // Exactly 2^32 steps would land one past the end.
  return std::min(index, counts_.size() - 1);
}

double ValueHistogram::Middle(std::size_t index) const {
  const std::size_t exact = std::size_t{1} << bits_;
  if (index < exact) return static_cast<double>(index);
  const std::size_t half = exact / 2;
  const int shift = static_cast<int>((index - exact) / half) + 1;
  const double sub = static_cast<double>(half + (index - exact) % half);
  const double width = std::ldexp(1.0, shift);
  return sub * width + (width - 1.0) / 2.0;
}

void ValueHistogram::Add(double value) {
  if (!(value > 0.0) || !std::isfinite(value)) value = 0.0;
  const double steps = std::round(value / quantum_);
  const double top = std::ldexp(1.0, kTopBits);
  // Compared before the cast, as converting a double too large for the integer type is undefined.
  const std::uint64_t n = steps >= top ? static_cast<std::uint64_t>(top) : static_cast<std::uint64_t>(steps);
  ++counts_[BucketOf(n)];
  min_ = count_ == 0 ? value : std::min(min_, value);
  max_ = count_ == 0 ? value : std::max(max_, value);
  ++count_;
  sum_ += value;
}

void ValueHistogram::Clear() {
  std::fill(counts_.begin(), counts_.end(), 0);
  count_ = 0;
  sum_ = min_ = max_ = 0.0;
}

double ValueHistogram::ValueAtRank(std::uint64_t rank) const {
  if (rank == 0) return min_;
  if (rank + 1 >= count_) return max_;
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    seen += counts_[i];
    // A bucket's middle can lie outside the values seen: if all were 37 above, 37.5 is pulled back
    // to 37.
    if (seen > rank) return std::clamp(Middle(i) * quantum_, min_, max_);
  }
  return max_;
}

double ValueHistogram::Percentile(double p) const {
  if (count_ == 0) return 0.0;
  if (!(p > 0.0)) p = 0.0;
  if (p > 1.0) p = 1.0;
  // Four values at p = 0.5 give rank 1.5, halfway between ranks 1 and 2.
  const double rank = p * static_cast<double>(count_ - 1);
  const auto low = static_cast<std::uint64_t>(std::floor(rank));
  const std::uint64_t high = std::min(low + 1, count_ - 1);
  const double a = ValueAtRank(low);
  const double b = ValueAtRank(high);
  return a + (b - a) * (rank - static_cast<double>(low));
}

}  // namespace engine
