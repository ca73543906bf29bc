#pragma once
// Building blocks of the clip generators: seeded noise, a state-variable filter that may be
// swept per sample, exponential sweeps, fades, normalising, filtering loops seamlessly, drawing
// a clip sample by sample, and the filtered noise and level dips that loops are made of.

#include <cmath>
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

// The time of `frame` from the start, in seconds.
inline double Seconds(std::size_t frame, int sampleRate) {
  return static_cast<double>(frame) / static_cast<double>(sampleRate);
}

// `frames` samples, each `sampleAt(t)` at its time `t` in seconds. Called in order, so it may
// carry state (a phase, a filter) from one sample to the next.
template <class SampleAt>
std::vector<float> Render(std::size_t frames, int sampleRate, SampleAt&& sampleAt) {
  std::vector<float> out(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    out[i] = static_cast<float>(sampleAt(Seconds(i, sampleRate)));
  }
  return out;
}

// `frames` of `noise` through a filter at `cutoffHz` (one of its outputs: &Out::low, ...),
// filtered as a seamless loop and normalised to a peak of 1.
inline std::vector<float> LoopedNoise(Noise& noise, std::size_t frames, int sampleRate,
                                      double cutoffHz, double q,
                                      float StateVariableFilter::Out::*output) {
  std::vector<float> samples = noise.Block(frames);
  StateVariableFilter filter(sampleRate);
  filter.Set(cutoffHz, q);
  FilterLoop(samples, [&](float x) { return filter.Process(x).*output; });
  Normalise(samples, 1.0);
  return samples;
}

// Dips the level by up to `depth` about `rate` times a second, rounded to a whole number of
// dips over the samples so that a loop stays seamless (none when that rounds to 0).
inline void LoopedTremolo(std::vector<float>& samples, double rate, double depth, int sampleRate) {
  const std::size_t frames = samples.size();
  const double cycles = std::round(rate * static_cast<double>(frames) / sampleRate);
  if (!(depth > 0.0 && cycles > 0.0)) return;
  for (std::size_t i = 0; i < frames; ++i) {
    const double phase = 2.0 * kPi * cycles * static_cast<double>(i) / frames;
    samples[i] *= static_cast<float>(1.0 - depth * 0.5 * (1.0 - std::cos(phase)));
  }
}

}  // namespace engine::synth
