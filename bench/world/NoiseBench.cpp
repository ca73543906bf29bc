// Cost of one simplex noise evaluation in 2, 3 and 4 dimensions, and of the 3-octave world
// sample the terrain tiles take per corner. Each iteration evaluates a fixed set of scattered
// points (so branches and table reads are not one repeated case); the counter "per_eval" is the
// time of a single evaluation.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "game/world/noise/ChunkNoise.h"

namespace {

constexpr std::size_t kPoints = 1024;
constexpr int kSeed = 4711;

struct Point {
  double x, y, z, w;
};

const std::array<Point, kPoints>& Points() {
  static const std::array<Point, kPoints> points = [] {
    std::array<Point, kPoints> out{};
    engine::SeededRandom random(99u);
    for (Point& p : out) {
      p = {random.NextDouble() * 1000.0 - 500.0, random.NextDouble() * 1000.0 - 500.0,
           random.NextDouble() * 1000.0 - 500.0, random.NextDouble() * 1000.0 - 500.0};
    }
    return out;
  }();
  return points;
}

void PerEval(benchmark::State& state) {
  state.counters["per_eval"] = benchmark::Counter(
      static_cast<double>(kPoints),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Noise2D(benchmark::State& state) {
  const game::SimplexNoiseA noise(kSeed);
  const auto& points = Points();
  for (auto _ : state) {
    for (const Point& p : points) benchmark::DoNotOptimize(noise.GetNoise(p.x, p.y));
  }
  PerEval(state);
}
BENCHMARK(BM_Noise2D);

void BM_Noise3D(benchmark::State& state) {
  const game::SimplexNoiseA noise(kSeed);
  const auto& points = Points();
  for (auto _ : state) {
    for (const Point& p : points) benchmark::DoNotOptimize(noise.GetNoise(p.x, p.y, p.z));
  }
  PerEval(state);
}
BENCHMARK(BM_Noise3D);

void BM_Noise4D(benchmark::State& state) {
  const game::SimplexNoiseA noise(kSeed);
  const auto& points = Points();
  for (auto _ : state) {
    for (const Point& p : points) benchmark::DoNotOptimize(noise.GetNoise(p.x, p.y, p.z, p.w));
  }
  PerEval(state);
}
BENCHMARK(BM_Noise4D);

// World corners of a run of 32 x 32 cells, as the terrain samples them.
constexpr int kCells = 32;
int CornerX(int i) { return i * 17 - 300; }
int CornerZ(int j) { return j * 13 + 50; }
constexpr float kFrequency = 0.3f;

// One 2D evaluation at the first octave's points of the sample below: the base its cost is
// compared with on the same points.
void BM_Noise2DAtTerrainPoints(benchmark::State& state) {
  const game::SimplexNoiseA noise(kSeed);
  const double f = kFrequency;
  for (auto _ : state) {
    for (int i = 0; i < kCells; ++i) {
      for (int j = 0; j < kCells; ++j) {
        benchmark::DoNotOptimize(noise.GetNoise(CornerX(i) * 0.0625 * f, CornerZ(j) * 0.0625 * f));
      }
    }
  }
  PerEval(state);
}
BENCHMARK(BM_Noise2DAtTerrainPoints);

// The terrain's height sample: 3 octaves at the same corners.
void BM_ChunkValue2D3Octaves(benchmark::State& state) {
  const game::ChunkNoise noise(kSeed);
  for (auto _ : state) {
    for (int i = 0; i < kCells; ++i) {
      for (int j = 0; j < kCells; ++j) {
        benchmark::DoNotOptimize(noise.GetValue2D(CornerX(i), CornerZ(j), 3, kFrequency, 40.0f));
      }
    }
  }
  PerEval(state);
}
BENCHMARK(BM_ChunkValue2D3Octaves);

}  // namespace

BENCHMARK_MAIN();
