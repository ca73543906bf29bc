#pragma once
// The root of the noise library: owns an instance's seeded generator and turns any 2D/4D noise
// function into seamless samples and whole maps (plain, turbulence and sine bands).

#include "engine/core/Random.h"
#include "game/world/noise/FloatMap.h"

namespace game {

class NoiseBase {
 public:
  static constexpr double DOUBLE_PI = 6.283185307179586;

  virtual ~NoiseBase() = default;

  // Replaces the generator with a new clock-seeded one.
  virtual void Randomize();
  virtual double GetNoise(double x, double y) const = 0;
  virtual double GetNoise(double x, double y, double z) const = 0;
  virtual double GetNoise(double x, double y, double z, double w) const = 0;

  // 2D noise on a circle of circumference `frequency`: period 1 in x.
  double GetSeamlessNoise(double frequency, double x) const;
  // 4D noise on two circles: period 1 in x and in y.
  double GetSeamlessNoise(double frequency, double x, double y) const;

  // resolution x resolution maps of octave sums over [0, 1)^2; a negative resolution gives an
  // empty map. With `seamless` the map tiles in both directions.
  FloatMap2D CreateSimpleMap(int resolution, int octaves = 8, float startFrequency = 1.0f,
                             float startAmplitude = 1.0f, bool seamless = false) const;
  FloatMap2D CreateTurbilenceMap(int resolution, int octaves = 8, float startFrequency = 1.0f,
                                 float startAmplitude = 1.0f, bool seamless = false) const;
  // sin(u * 2pi + turbulence): bands along the first index, bent by turbulence.
  FloatMap2D CreateSinusMap(int resolution, int octaves = 8, float startFrequency = 1.0f,
                            float startAmplitude = 1.0f, bool seamless = false) const;

 protected:
  // A non-zero seed seeds the generator with it; 0 seeds it from the clock (which `--seed`
  // makes deterministic).
  explicit NoiseBase(int seed);
  NoiseBase(const NoiseBase&) = default;
  NoiseBase& operator=(const NoiseBase&) = default;

  engine::SeededRandom& Random() { return random_; }

 private:
  // Octave sum of one map cell; `absolute` sums |sample| (turbulence).
  double MapOctaves(double u, double v, int octaves, float startFrequency, float startAmplitude,
                    bool seamless, bool absolute) const;

  engine::SeededRandom random_;
};

}  // namespace game
