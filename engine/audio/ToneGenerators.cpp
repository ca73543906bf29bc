// Generators built from oscillators: the rotor hum (a seamless loop), the goal chime, bumps,
// interface clicks, the error buzz and the blaster zap.

#include <algorithm>
#include <climits>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/ClipGenerators.h"
#include "engine/audio/SynthTools.h"

namespace engine::synth {

namespace {

// Harmonics this high would alias once the game raises the pitch (up to 1.5, with margin).
bool Audible(double frequency, int sampleRate) { return frequency < 0.22 * sampleRate; }

}  // namespace

// The length gives way to the pitch: 0.1 s at 25 Hz is 2.5 periods, rounded to 3, so the loop
// lasts 0.12 s, or 5760 frames at 48000 Hz.
std::vector<float> RotorHum(ClipParameters& p, int sampleRate) {
  const double frequency = p.Number("frequency", 110.0, 20.0, 2000.0);
  const std::vector<double> harmonics =
      p.Numbers("harmonics", {1.0, 0.55, 0.3, 0.18, 0.08}, 0.0, 1.0, 1, 16);
  const double length = p.Number("length", 1.0, 0.1, 10.0);
  const double chopRate = p.Number("chopRate", 0.0, 0.0, 200.0);
  const double chopDepth = p.Number("chopDepth", 0.0, 0.0, 1.0);
  const double breath = p.Number("noise", 0.0, 0.0, 1.0);
  const int seed = p.Integer("seed", 1, 0, INT_MAX);

  // A whole number of fundamental periods and of chop cycles fills the loop, so every partial
  // ends exactly where it began: sample N would equal sample 0.
  const double periods = std::max(1.0, std::round(length * frequency));
  const std::size_t frames = FramesFor(periods / frequency, sampleRate);
  std::vector<float> out(frames, 0.0f);
  for (std::size_t k = 0; k < harmonics.size(); ++k) {
    const double harmonic = static_cast<double>(k + 1);
    // Skips instead of stopping, since a zero entry may be followed by harmonics that sound.
    if (!Audible(frequency * harmonic, sampleRate) || harmonics[k] <= 0.0) continue;
    // Taken from the rounded frame count and not from `frequency`: exactly harmonic * periods
    // cycles then span the loop, at the cost of a tiny pitch shift. Using the frequency itself
    // would leave a step at the seam whenever the frame count had been rounded.
    const double step = 2.0 * kPi * harmonic * periods / static_cast<double>(frames);
    for (std::size_t i = 0; i < frames; ++i) {
      out[i] += static_cast<float>(harmonics[k] * std::sin(step * static_cast<double>(i)));
    }
  }
  if (breath > 0.0) {
    Noise white(static_cast<std::uint32_t>(seed));
    const std::vector<float> air =
        LoopedNoise(white, frames, sampleRate, frequency * 4.0, 0.8, &StateVariableFilter::Out::band);
    // The noise peaks at 1, so it is scaled by the hum's own peak: a `noise` of 1 adds air at half
    // the hum's loudest sample. If no harmonic sounds, the air is silent too.
    float loudest = 0.0f;
    for (float s : out) loudest = std::max(loudest, std::abs(s));
    for (std::size_t i = 0; i < frames; ++i) out[i] += static_cast<float>(breath * 0.5) * loudest * air[i];
  }
  // Comes last so that hum and air dip together.
  LoopedTremolo(out, chopRate, chopDepth, sampleRate);
  return out;
}

std::vector<float> Chime(ClipParameters& p, int sampleRate) {
  const double frequency = p.Number("frequency", 1046.5, 100.0, 5000.0);
  const std::vector<double> partials = p.Numbers("partials", {1.0, 2.76, 5.4}, 0.25, 16.0, 1, 4);
  std::vector<double> defaultAmplitudes{1.0, 0.45, 0.22, 0.12};
  // Cuts the defaults to the number of partials, so that a clip setting only `partials` passes the
  // size check below. Two partials get 1.0 and 0.45.
  defaultAmplitudes.resize(partials.size());
  const std::vector<double> amplitudes = p.Numbers("amplitudes", defaultAmplitudes, 0.0, 1.0, 1, 4);
  const double decay = p.Number("decay", 0.45, 0.02, 5.0);
  const double length = p.Number("length", 1.6, 0.1, 6.0);
  const double attack = p.Number("attack", 0.004, 0.0005, 0.1);
  // Checked only while the parameters read so far are good. The code goes on after Fail, which is
  // why `count` below takes the shorter list and keeps the indexing in range.
  if (p.ok() && amplitudes.size() != partials.size()) {
    p.Fail("amplitudes", fmt::format("'amplitudes' needs one entry per partial ({})",
                                     partials.size()));
  }
  const std::size_t frames = FramesFor(length, sampleRate);
  std::vector<float> out(frames, 0.0f);
  const std::size_t count = std::min(partials.size(), amplitudes.size());
  for (std::size_t k = 0; k < count; ++k) {
    const double f = frequency * partials[k];
    // Partials may come in any order, so one that is too high does not end the loop.
    if (!Audible(f, sampleRate)) continue;
    // Higher partials of a bell die away sooner.
    const double tau = decay / std::sqrt(partials[k] / partials[0]);
    // The decay time is relative to the first partial, which keeps `decay` itself. With the
    // defaults the second gets 0.45 / sqrt(2.76), about 0.27 s.
    for (std::size_t i = 0; i < frames; ++i) {
      const double t = Seconds(i, sampleRate);
      out[i] += static_cast<float>(amplitudes[k] * std::sin(2.0 * kPi * f * t) * std::exp(-t / tau));
    }
  }
  // The exponential starts at full level, so the attack is shaped afterwards, on the sum of the
  // partials.
  FadeIn(out, attack, sampleRate);
  return out;
}

std::vector<float> Thud(ClipParameters& p, int sampleRate) {
  const double start = p.Number("startFrequency", 110.0, 20.0, 1000.0);
  const double end = p.Number("endFrequency", 45.0, 20.0, 1000.0);
  const double length = p.Number("length", 0.35, 0.05, 3.0);
  const double decay = p.Number("decay", 0.09, 0.01, 2.0);
  const double noise = p.Number("noise", 0.3, 0.0, 1.0);
  const int seed = p.Integer("seed", 3, 0, INT_MAX);

  // The pitch arrives after four decay times at the latest, when the body is down to exp(-4),
  // about 2%. The defaults give min(0.35, 0.36) = 0.35 s; in a longer clip ExpSweep's clamp then
  // holds the end frequency.
  const double sweep = std::min(length, 4.0 * decay);
  Noise white(static_cast<std::uint32_t>(seed));
  StateVariableFilter filter(sampleRate);
  filter.Set(350.0, 0.7);
  double phase = 0.0;
  return Render(FramesFor(length, sampleRate), sampleRate, [&](double t) {
    // The phase is summed frame by frame because the frequency moves: sin(2 * pi * f * t) with a
    // changing f would bend the pitch away from the sweep. This relies on Render calling in order,
    // once per frame.
    phase += 2.0 * kPi * ExpSweep(start, end, t / sweep) / sampleRate;
    const double body = std::sin(phase) * std::exp(-t / decay);
    // The impact dies in 0.3 of the body's decay time, 0.027 s by default, so only the start of
    // the thud is noisy.
    const double impact = filter.Process(white.Next()).low * std::exp(-t / (0.3 * decay));
    return body + 3.0 * noise * impact;
  });
}

std::vector<float> Click(ClipParameters& p, int sampleRate) {
  const double frequency = p.Number("frequency", 1800.0, 200.0, 8000.0);
  const double length = p.Number("length", 0.05, 0.01, 0.5);
  const double decay = p.Number("decay", 0.012, 0.001, 0.2);
  const double noise = p.Number("noise", 0.15, 0.0, 1.0);
  const int seed = p.Integer("seed", 5, 0, INT_MAX);

  Noise white(static_cast<std::uint32_t>(seed));
  StateVariableFilter filter(sampleRate);
  // High-passed an octave above the tone, at 3600 Hz by default, the noise adds a tick without
  // covering the tone. Set lowers the cutoff when it is too high for the sample rate.
  filter.Set(frequency * 2.0, 0.7);
  return Render(FramesFor(length, sampleRate), sampleRate, [&](double t) {
    // The frequency is fixed, so the phase can come straight from `t`, with no running sum.
    const double tone = std::sin(2.0 * kPi * frequency * t) * std::exp(-t / decay);
    const double tick = filter.Process(white.Next()).high * std::exp(-t / (0.25 * decay));
    return tone + noise * tick;
  });
}

std::vector<float> ErrorBuzz(ClipParameters& p, int sampleRate) {
  const std::vector<double> tones = p.Numbers("frequencies", {220.0, 165.0}, 40.0, 2000.0, 1, 4);
  const double toneLength = p.Number("toneLength", 0.12, 0.02, 1.0);
  const double gap = p.Number("gap", 0.035, 0.0, 0.5);
  const int harmonics = p.Integer("harmonics", 7, 1, 15);

  const std::size_t toneFrames = FramesFor(toneLength, sampleRate);
  // FramesFor returns at least 1, so a gap of zero needs its own case to join the tones directly.
  const std::size_t gapFrames = gap > 0.0 ? FramesFor(gap, sampleRate) : 0;
  std::vector<float> out;
  for (std::size_t n = 0; n < tones.size(); ++n) {
    if (n > 0) out.insert(out.end(), gapFrames, 0.0f);
    // Odd harmonics only: a soft square wave, the buzz of a refusal.
    std::vector<float> tone(toneFrames, 0.0f);
    // `harmonics` is the highest harmonic number, not a count: 7 adds 1, 3, 5 and 7, each at 1/h
    // of the level. Frequencies rise with h, so the first one too high ends the loop.
    for (int h = 1; h <= harmonics; h += 2) {
      const double f = tones[n] * h;
      if (!Audible(f, sampleRate)) break;
      for (std::size_t i = 0; i < toneFrames; ++i) {
        tone[i] += static_cast<float>(std::sin(2.0 * kPi * f * Seconds(i, sampleRate)) / h);
      }
    }
    // Each tone is faded on its own before it is appended, so it meets the gap or the next tone
    // without a step.
    FadeIn(tone, 0.003, sampleRate);
    FadeOut(tone, 0.006, sampleRate);
    out.insert(out.end(), tone.begin(), tone.end());
  }
  return out;
}

std::vector<float> Blaster(ClipParameters& p, int sampleRate) {
  const double start = p.Number("startFrequency", 1800.0, 100.0, 8000.0);
  const double end = p.Number("endFrequency", 220.0, 40.0, 8000.0);
  const double length = p.Number("length", 0.22, 0.03, 2.0);
  const double decay = p.Number("decay", 0.08, 0.005, 2.0);
  const int harmonics = p.Integer("harmonics", 3, 1, 8);

  double phase = 0.0;
  return Render(FramesFor(length, sampleRate), sampleRate, [&](double t) {
    const double f = ExpSweep(start, end, t / length);
    // One running phase serves all harmonics as h * phase, which keeps them locked together
    // throughout the sweep.
    phase += 2.0 * kPi * f / sampleRate;
    double s = 0.0;
    // Tested at every sample, so harmonics can join as the pitch falls: at 48000 Hz the limit is
    // 10560 Hz, and a second harmonic sounds once f is below 5280 Hz.
    for (int h = 1; h <= harmonics && Audible(f * h, sampleRate); ++h) s += std::sin(h * phase) / h;
    return s * std::exp(-t / decay);
  });
}

}  // namespace engine::synth
