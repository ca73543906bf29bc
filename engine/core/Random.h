#pragma once
// Random numbers. `RandomSource` is the shared source that behaviours draw from (unseeded by
// default). `SeededRandom` is a generator of its own built from a 32-bit seed (or from the clock):
// the same seed always yields the same integers and doubles, on every platform, because the
// mapping from the generator's output to ranges is our own rather than the library's
// distributions.
//
// `--seed N` makes a run reproducible: it seeds the shared source and turns the clock seeds into
// a deterministic stream (see `UseDeterministicClockSeeds`).

#include <cstdint>
#include <optional>
#include <random>

namespace engine {

namespace random_detail {

// Our own mapping of 32-bit draws to ranges, shared by the generators below, so the same draws
// give the same numbers on every platform. An integer in [minInclusive, maxExclusive)
// (minInclusive when the range is empty), by rejection: every value equally likely.
template <class Generator>
std::int32_t NextInRange(Generator& g, std::int32_t minInclusive, std::int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t draw;
  do {
    draw = g.NextU32();
  } while (draw >= limit);
  return static_cast<std::int32_t>(minInclusive + static_cast<std::int64_t>(draw % span));
}

// A double in [0, 1) from 53 random bits, the full precision of a double.
template <class Generator>
double NextUnit(Generator& g) {
  const std::uint64_t high = g.NextU32() >> 5;  // 27 bits
  const std::uint64_t low = g.NextU32() >> 6;   // 26 bits
  return static_cast<double>((high << 26) | low) / 9007199254740992.0;
}

}  // namespace random_detail

class SeededRandom {
 public:
  explicit SeededRandom(std::uint32_t seed);
  // Seeded from `ClockSeed()`.
  static SeededRandom FromClock();

  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  std::int32_t Next(std::int32_t minInclusive, std::int32_t maxExclusive);
  // A double in [0, 1).
  double NextDouble();
  std::uint32_t NextU32() { return static_cast<std::uint32_t>(engine_()); }

 private:
  std::mt19937 engine_;
};

// A light seeded generator (SplitMix64): eight bytes of state and nothing to set up, so code may
// make one per tile or per object where a Mersenne Twister would cost microseconds. The same
// seed always yields the same integers and doubles, on every platform; ranges map as
// SeededRandom's do (rejection, no modulo bias).
class LightRandom {
 public:
  explicit LightRandom(std::uint32_t seed) : state_(seed) {}

  std::uint32_t NextU32() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
  }
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  std::int32_t Next(std::int32_t minInclusive, std::int32_t maxExclusive) {
    return random_detail::NextInRange(*this, minInclusive, maxExclusive);
  }
  // A double in [0, 1).
  double NextDouble() { return random_detail::NextUnit(*this); }

 private:
  std::uint64_t state_;
};

class RandomSource {
 public:
  // Seeded from the clock until `Seed` is called.
  RandomSource();
  void Seed(std::uint32_t seed);

  // An integer in the half-open range [a, b); a when the range is empty.
  std::int32_t Range(std::int32_t a, std::int32_t b) { return generator_.Next(a, b); }
  // A float in the closed range [a, b] (either order).
  float Range(float a, float b);
  // A float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  SeededRandom generator_;
};

// A seed from the clock, or the next seed of the deterministic stream when one is set.
std::uint32_t ClockSeed();
// With a value, every later `ClockSeed()` comes from a stream seeded by it; without, from the clock.
void UseDeterministicClockSeeds(std::optional<std::uint32_t> seed);

// Where the clock seeds stand (deterministic stream and its place, or the clock), so that a run
// which builds an engine of its own with a seed can put them back as they were.
struct ClockSeedsSnapshot {
  std::optional<std::mt19937> stream;
};
ClockSeedsSnapshot SaveClockSeeds();
void RestoreClockSeeds(const ClockSeedsSnapshot& snapshot);

}  // namespace engine
