// Generators built from seeded noise: the whoosh of a fly-through, the thruster roar (a seamless
// loop) and the crash of an impact.

#include <climits>
#include <cmath>

#include "engine/audio/ClipGenerators.h"
#include "engine/audio/SynthTools.h"

namespace engine::synth {

// Sends white noise through a band-pass filter whose frequency sweeps from `startFrequency` to
// `endFrequency`. The noise and the filter carry state from sample to sample, so the result
// depends on the lambda being called in time order.
std::vector<float> Whoosh(ClipParameters& p, int sampleRate) {
  const double length = p.Number("length", 0.4, 0.05, 3.0);
  const double start = p.Number("startFrequency", 350.0, 50.0, 12000.0);
  const double end = p.Number("endFrequency", 2800.0, 50.0, 12000.0);
  const double resonance = p.Number("resonance", 1.5, 0.5, 20.0);
  // The limits keep both divisors in the envelope above zero. At the default 0.35, x = 0.175 gives
  // sin²(π/4) = 0.5, and both halves equal 1 at x = 0.35, so they join without a step.
  const double attack = p.Number("attack", 0.35, 0.05, 0.95);
  // Not negative, so the cast to an unsigned seed keeps the value.
  const int seed = p.Integer("seed", 11, 0, INT_MAX);

  Noise white(static_cast<std::uint32_t>(seed));
  StateVariableFilter filter(sampleRate);
  return Render(FramesFor(length, sampleRate), sampleRate, [&](double t) {
    const double x = t / length;
    filter.Set(ExpSweep(start, end, x), resonance);
    // Swells to its peak at `attack`, then dies away.
    const double envelope = x < attack ? std::pow(std::sin(0.5 * kPi * x / attack), 2.0)
                                       : std::pow(std::cos(0.5 * kPi * (x - attack) / (1.0 - attack)), 2.0);
    return filter.Process(white.Next()).band * envelope;
  });
}

// Lays band-passed hiss over a low-passed roar. Both layers have the same number of frames, so
// they can be added sample by sample and wrap at the same point.
std::vector<float> Thrusters(ClipParameters& p, int sampleRate) {
  const double length = p.Number("length", 2.0, 0.25, 10.0);
  const double cutoff = p.Number("cutoff", 650.0, 50.0, 8000.0);
  const double resonance = p.Number("resonance", 0.7, 0.5, 10.0);
  const double hiss = p.Number("hiss", 0.15, 0.0, 1.0);
  const double hissFrequency = p.Number("hissFrequency", 3500.0, 500.0, 12000.0);
  const double rumbleRate = p.Number("rumbleRate", 7.0, 0.0, 50.0);
  const double rumbleDepth = p.Number("rumbleDepth", 0.3, 0.0, 1.0);
  const int seed = p.Integer("seed", 13, 0, INT_MAX);

  const std::size_t frames = FramesFor(length, sampleRate);
  Noise white(static_cast<std::uint32_t>(seed));
  std::vector<float> roar =
      LoopedNoise(white, frames, sampleRate, cutoff, resonance, &StateVariableFilter::Out::low);
  // At 0 the hiss would add nothing, so its noise is not made at all.
  if (hiss > 0.0) {
    const std::vector<float> air =
        LoopedNoise(white, frames, sampleRate, hissFrequency, 1.0, &StateVariableFilter::Out::band);
    for (std::size_t i = 0; i < frames; ++i) roar[i] += static_cast<float>(hiss) * air[i];
  }
  // Applied to the sum, so roar and hiss swell together.
  LoopedTremolo(roar, rumbleRate, rumbleDepth, sampleRate);
  return roar;
}

// Sums three layers that die away at different speeds: noise with a sweeping low-pass, a sine
// thump and band-passed crackle.
std::vector<float> Crash(ClipParameters& p, int sampleRate) {
  const double length = p.Number("length", 0.9, 0.1, 4.0);
  const double decay = p.Number("decay", 0.22, 0.02, 2.0);
  const double startCutoff = p.Number("startCutoff", 6000.0, 50.0, 16000.0);
  const double endCutoff = p.Number("endCutoff", 400.0, 50.0, 16000.0);
  const double thump = p.Number("thump", 0.6, 0.0, 1.0);
  const double thumpFrequency = p.Number("thumpFrequency", 55.0, 20.0, 300.0);
  const double crackle = p.Number("crackle", 0.3, 0.0, 1.0);
  const int seed = p.Integer("seed", 17, 0, INT_MAX);

  Noise white(static_cast<std::uint32_t>(seed));
  StateVariableFilter body(sampleRate);
  StateVariableFilter debris(sampleRate);
  // Set once because its frequency is fixed; the body filter is set again for each sample as its
  // cutoff moves.
  debris.Set(2500.0, 2.0);
  return Render(FramesFor(length, sampleRate), sampleRate, [&](double t) {
    body.Set(ExpSweep(startCutoff, endCutoff, t / length), 0.8);
    // At the default decay of 0.22 s the noise falls to 1/e after 0.22 s, the thump after 0.132 s
    // and the crackle after 0.088 s.
    const double noise = body.Process(white.Next()).low * std::exp(-t / decay);
    const double low = std::sin(2.0 * kPi * thumpFrequency * t) * std::exp(-t / (0.6 * decay));
    // Takes a second value from the same noise for each sample, so changing the order of the two
    // draws changes the sound of a given seed.
    const double bits = debris.Process(white.Next()).band * std::exp(-t / (0.4 * decay));
    // The sum can pass 1.0; SynthesiseClip scales it later.
    return noise + thump * low + 2.0 * crackle * bits;
  });
}

}  // namespace engine::synth
