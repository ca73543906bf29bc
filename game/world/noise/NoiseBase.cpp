/*
 * Builds square noise maps on top of the GetNoise calls. Each Create method passes BuildMap a
 * function of (u, v), which BuildMap evaluates over a grid; that function sums octaves through
 * MapOctaves, which samples either the plane directly or circles in a higher dimension when the
 * map must wrap. The generator is set up from the seed and can be replaced by Randomize.
 */
#include "game/world/noise/NoiseBase.h"

#include <cmath>
#include <cstdint>

namespace game {

namespace {

engine::SeededRandom MakeGenerator(int seed) {
  // Seed 0 asks for a clock seed, so it does not name a repeatable sequence. Negative seeds are
  // valid and wrap to large unsigned values, -1 to 4294967295.
  if (seed == 0) return engine::SeededRandom::FromClock();
  return engine::SeededRandom(static_cast<std::uint32_t>(seed));
}

}  // namespace

NoiseBase::NoiseBase(int seed) : random_(MakeGenerator(seed)) {}

void NoiseBase::Randomize() { random_ = engine::SeededRandom::FromClock(); }

double NoiseBase::GetSeamlessNoise(double frequency, double x) const {
  // The point moves round a circle of radius frequency / DOUBLE_PI, so a step in x covers
  // frequency times that step along the arc, the same pace as flat sampling. Angles a full turn
  // apart give the same point, hence no seam.
  const double a = DOUBLE_PI * x;
  return GetNoise(std::sin(a) * frequency / DOUBLE_PI, std::cos(a) * frequency / DOUBLE_PI);
}

double NoiseBase::GetSeamlessNoise(double frequency, double x, double y) const {
  const double a = DOUBLE_PI * x;
  const double b = DOUBLE_PI * y;
  // Each axis has a circle in its own pair of dimensions, so the two wrap independently.
  return GetNoise(std::sin(a) * frequency / DOUBLE_PI, std::cos(a) * frequency / DOUBLE_PI,
                  std::sin(b) * frequency / DOUBLE_PI, std::cos(b) * frequency / DOUBLE_PI);
}

double NoiseBase::MapOctaves(double u, double v, int octaves, float startFrequency,
                             float startAmplitude, bool seamless, bool absolute) const {
  double frequency = startFrequency;
  double amplitude = startAmplitude;
  double sum = 0.0;
  for (int octave = 0; octave < octaves; ++octave) {
    const double sample =
        seamless ? GetSeamlessNoise(frequency, u, v) : GetNoise(u * frequency, v * frequency);
    // The sign is dropped per octave, before summing: samples 0.5 and -0.5 at amplitudes 1 and 0.5
    // give 0.75, not 0.25.
    sum += amplitude * (absolute ? std::fabs(sample) : sample);
    frequency = frequency + frequency;
    amplitude = amplitude * 0.5;
  }
  return sum;
}

namespace {

// A resolution x resolution map of value(u, v), u = i / resolution and v = j / resolution.
template <class Value>
FloatMap2D BuildMap(int resolution, Value value) {
  FloatMap2D map(resolution, resolution);
  // A resolution of 4 samples 0, 0.25, 0.5 and 0.75; 1 is left out, so a wrapping map does not
  // repeat its first row. For 0 or less the map is empty and the loops never use the step.
  const double step = 1.0 / resolution;
  for (int i = 0; i < map.Width(); ++i) {
    for (int j = 0; j < map.Height(); ++j) map(i, j) = static_cast<float>(value(step * i, step * j));
  }
  return map;
}

}  // namespace

FloatMap2D NoiseBase::CreateSimpleMap(int resolution, int octaves, float startFrequency,
                                      float startAmplitude, bool seamless) const {
  return BuildMap(resolution, [&](double u, double v) {
    return MapOctaves(u, v, octaves, startFrequency, startAmplitude, seamless, false);
  });
}

FloatMap2D NoiseBase::CreateTurbilenceMap(int resolution, int octaves, float startFrequency,
                                          float startAmplitude, bool seamless) const {
  return BuildMap(resolution, [&](double u, double v) {
    return MapOctaves(u, v, octaves, startFrequency, startAmplitude, seamless, true);
  });
}

FloatMap2D NoiseBase::CreateSinusMap(int resolution, int octaves, float startFrequency,
                                     float startAmplitude, bool seamless) const {
  return BuildMap(resolution, [&](double u, double v) {
    // The turbulence shifts the phase of a sine along u, bending bands that would otherwise be
    // straight; a larger start amplitude bends them more.
    const double turbulence = MapOctaves(u, v, octaves, startFrequency, startAmplitude, seamless, true);
    // No octaves means no turbulence and no bands: the map is 0 everywhere.
    return octaves < 1 ? 0.0 : static_cast<double>(static_cast<float>(std::sin(u * DOUBLE_PI + turbulence)));
  });
}

}  // namespace game
