#pragma once
// Building blocks of the clip generators: seeded noise, a state-variable filter that may be
// swept per sample, exponential sweeps, fades, normalising and filtering loops seamlessly.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Random.h"

namespace engine::synth {

inline constexpr double kPi = 3.14159265358979323846;

// White noise in [-1, 1), the same for the same seed everywhere.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : random_(seed) {}
  float Next() { return static_cast<float>(random_.NextDouble() * 2.0 - 1.0); }
  std::vector<float> Block(std::size_t count);

 private:
  SeededRandom random_;
};

// A state-variable filter (trapezoidal integration, stable while its cutoff moves).
class StateVariableFilter {
 public:
  struct Out {
    float low, band, high;
  };
  explicit StateVariableFilter(int sampleRate) : sampleRate_(sampleRate) {}
  // `q` 0.5 (soft) and up (resonant).
  void Set(double cutoffHz, double q);
  Out Process(float x);

 private:
  int sampleRate_;
  double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0, k_ = 1.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

// `from` to `to` along an exponential curve as `t` goes from 0 to 1.
double ExpSweep(double from, double to, double t);

// Raised-cosine fades over the first / last `seconds`.
void FadeIn(std::vector<float>& samples, double seconds, int sampleRate);
void FadeOut(std::vector<float>& samples, double seconds, int sampleRate);
// Short fades at both ends, so a one-shot neither starts nor ends on a step.
void FadeEnds(std::vector<float>& samples, int sampleRate);

// Scales so the loudest sample is `peak` (silence stays silence).
void Normalise(std::vector<float>& samples, double peak);

// Runs `filter` over the samples as if they repeated forever: a first pass settles the filter's
// state, the second is kept, so the output's end runs smoothly into its start.
void FilterLoop(std::vector<float>& samples, const std::function<float(float)>& filter);

std::size_t FramesFor(double seconds, int sampleRate);

}  // namespace engine::synth
