#pragma once
// A fixed-size summary of many non-negative values (frame times, draw calls) from which the
// runner reads percentiles, so that its memory stays flat however long a run lasts.
//
// Values are rounded to steps of `quantum` and counted one bucket a step below 2^bits steps,
// above that in buckets a 2^(bits-1)th of their value wide; so a percentile is off by at most
// half a quantum plus 1 part in 2^bits of the value. The smallest and largest values are kept
// exactly; values beyond 2^32 steps count in the last bucket.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ValueHistogram {
 public:
  // `bits` from 2 to 20; `quantum` > 0.
  ValueHistogram(double quantum, int bits);

  // Negative and non-finite values count as 0 (they do not occur in frame times or counts).
  void Add(double value);
  void Clear();

  std::uint64_t count() const { return count_; }
  double max() const { return max_; }
  // The p-th percentile (p from 0 to 1), interpolated between ranks as over the sorted values;
  // 0 when empty.
  double Percentile(double p) const;
  double mean() const { return count_ ? sum_ / static_cast<double>(count_) : 0.0; }

  std::size_t bucketCount() const { return counts_.size(); }

 private:
  std::size_t BucketOf(std::uint64_t steps) const;
  // The middle of bucket `index`, in steps.
  double Middle(std::size_t index) const;
  // The estimated value of the rank-th smallest value (0-based).
  double ValueAtRank(std::uint64_t rank) const;

  double quantum_;
  int bits_;
  std::vector<std::uint64_t> counts_;
  std::uint64_t count_ = 0;
  double sum_ = 0.0;
  double min_ = 0.0;
  double max_ = 0.0;
};

}  // namespace engine
