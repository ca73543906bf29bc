/*
 * Produces clock seeds and the draws of the generators built from them. ClockSeed, the switch to
 * deterministic seeds and the save and restore pair share one state and take its mutex, so seeds
 * may be requested from several threads. The generators themselves hold no lock.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace engine {

namespace {

struct ClockSeedState {
  std::mutex mutex;
  std::optional<std::mt19937> stream;
  std::uint32_t counter = 0;
};

ClockSeedState& SeedState() {
  static ClockSeedState state;
  return state;
}

}  // namespace

std::uint32_t ClockSeed() {
  ClockSeedState& state = SeedState();
  std::lock_guard lock(state.mutex);
  // Each call advances the stream, so the order in which generators are created decides which seed
  // each one gets.
  if (state.stream) return static_cast<std::uint32_t>((*state.stream)());
  // Two generators made within one clock tick must still differ.
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  const auto mixed = static_cast<std::uint64_t>(ticks) + 0x9E3779B97F4A7C15ull * ++state.counter;
  // Folds the upper half into the lower, so all 64 bits influence the seed.
  return static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
}

void UseDeterministicClockSeeds(std::optional<std::uint32_t> seed) {
  ClockSeedState& state = SeedState();
  std::lock_guard lock(state.mutex);
  if (seed) {
    state.stream.emplace(*seed ^ 0x5EED5EEDu);
  } else {
    state.stream.reset();
  }
}

ClockSeedsSnapshot SaveClockSeeds() {
  ClockSeedState& state = SeedState();
  std::lock_guard lock(state.mutex);
  // Copies the whole generator, including its place, so seeds drawn later leave the snapshot
  // unchanged.
  return ClockSeedsSnapshot{state.stream};
}

void RestoreClockSeeds(const ClockSeedsSnapshot& snapshot) {
  ClockSeedState& state = SeedState();
  std::lock_guard lock(state.mutex);
  state.stream = snapshot.stream;
}

SeededRandom::SeededRandom(std::uint32_t seed) : engine_(seed) {}

SeededRandom SeededRandom::FromClock() { return SeededRandom(ClockSeed()); }

std::int32_t SeededRandom::Next(std::int32_t minInclusive, std::int32_t maxExclusive) {
  return random_detail::NextInRange(*this, minInclusive, maxExclusive);
}

double SeededRandom::NextDouble() { return random_detail::NextUnit(*this); }

RandomSource::RandomSource() : generator_(ClockSeed()) {}

void RandomSource::Seed(std::uint32_t seed) { generator_ = SeededRandom(seed); }

float RandomSource::Range(float a, float b) {
  // Closed range: the largest draw maps exactly onto b.
  const double unit = static_cast<double>(generator_.NextU32()) / 4294967295.0;
  const float value = static_cast<float>(a + (static_cast<double>(b) - a) * unit);
  // Rounding to float could step just past an end; min and max also allow reversed ends, as in
  // Range(3, 1), clamped between 1 and 3.
  return std::clamp(value, std::min(a, b), std::max(a, b));
}

}  // namespace engine
