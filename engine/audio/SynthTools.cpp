/*
 * Sample-buffer helpers for the clip generators, along with the bodies of the seeded noise and the
 * filter. Fades, normalising and loop filtering change the buffer in place, and times in seconds
 * become frame counts through FramesFor. A filter needs Set before Process: its coefficients start
 * at zero, which leaves low and band silent.
 */
#include "engine/audio/SynthTools.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

std::vector<float> Noise::Block(std::size_t count) {
  std::vector<float> out(count);
  for (float& s : out) s = Next();
  return out;
}

void StateVariableFilter::Set(double cutoffHz, double q) {
  const double nyquistSafe = 0.45 * sampleRate_;
  // tan() grows without bound as the cutoff nears half the sample rate; stopping at 0.45 of the
  // rate keeps g at about 6.3 or less.
  const double fc = std::clamp(cutoffHz, 10.0, nyquistSafe);
  const double g = std::tan(kPi * fc / sampleRate_);
  k_ = 1.0 / std::max(q, 0.05);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

StateVariableFilter::Out StateVariableFilter::Process(float x) {
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  // Set leaves these two states alone, so a cutoff swept per sample carries on from the sound so
  // far.
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return {static_cast<float>(v2), static_cast<float>(v1),
          static_cast<float>(x - k_ * v1 - v2)};
}

double ExpSweep(double from, double to, double t) {
  // Both ends must be nonzero and of one sign. Halfway from 1800 to 220 is their geometric mean,
  // about 629.
  return from * std::pow(to / from, std::clamp(t, 0.0, 1.0));
}

std::size_t FramesFor(double seconds, int sampleRate) {
  // At least one frame, even for zero seconds.
  return static_cast<std::size_t>(std::max(1.0, std::round(seconds * sampleRate)));
}

void FadeIn(std::vector<float>& samples, double seconds, int sampleRate) {
  const std::size_t n = std::min(samples.size(), FramesFor(seconds, sampleRate));
  for (std::size_t i = 0; i < n; ++i) {
    samples[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / n));
  }
}

void FadeOut(std::vector<float>& samples, double seconds, int sampleRate) {
  const std::size_t n = std::min(samples.size(), FramesFor(seconds, sampleRate));
  const std::size_t size = samples.size();
  for (std::size_t i = 0; i < n; ++i) {
    // i = 0 is the last sample, which lands exactly on zero.
    samples[size - 1 - i] *=
        static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / n));
  }
}

void FadeEnds(std::vector<float>& samples, int sampleRate) {
  // In a clip under 10 ms the two fades overlap and their gains multiply.
  FadeIn(samples, 0.002, sampleRate);
  FadeOut(samples, 0.008, sampleRate);
}

void Normalise(std::vector<float>& samples, double peak) {
  float loudest = 0.0f;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  // Silence would otherwise divide by zero.
  if (loudest <= 0.0f) return;
  const float scale = static_cast<float>(peak) / loudest;
  for (float& s : samples) s *= scale;
}

void FilterLoop(std::vector<float>& samples, const std::function<float(float)>& filter) {
  // The results are dropped; only the state kept by `filter` matters here.
  for (float s : samples) filter(s);
  for (float& s : samples) s = filter(s);
}

}  // namespace engine::synth
