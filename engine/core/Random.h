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

}  // namespace engine
