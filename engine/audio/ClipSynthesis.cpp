/*
 * Turns a sound file's table into a finished clip. The generator is looked up by name, reads its
 * own parameters and makes the samples; these are then checked, faded if the clip is a one-shot,
 * and normalised. One ClipParameters object goes through all the reading steps and carries the
 * first problem to the caller.
 */
#include "engine/audio/ClipSynthesis.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/ClipGenerators.h"
#include "engine/audio/ClipParameters.h"
#include "engine/audio/SynthTools.h"

namespace engine {

namespace synth {

const std::vector<GeneratorInfo>& Generators() {
  // Built on the first call and kept until the program ends, so references to its rows stay valid.
  static const std::vector<GeneratorInfo> generators = {
      {"rotorHum", &RotorHum, true, 0.35},   {"whoosh", &Whoosh, false, 0.5},
      {"chime", &Chime, false, 0.6},         {"thud", &Thud, false, 0.6},
      {"click", &Click, false, 0.45},        {"error", &ErrorBuzz, false, 0.45},
      {"thrusters", &Thrusters, true, 0.35}, {"blasters", &Blaster, false, 0.5},
      {"crash", &Crash, false, 0.6},
  };
  return generators;
}

}  // namespace synth

std::vector<std::string_view> ClipGeneratorNames() {
  std::vector<std::string_view> names;
  for (const auto& g : synth::Generators()) names.push_back(g.name);
  return names;
}

std::shared_ptr<AudioClip> SynthesiseClip(const Value& data, std::string_view source,
                                          std::string& error) {
  ClipParameters p(data, source);
  if (!p.ok()) {
    p.Finish(error);
    return nullptr;
  }

  std::string names;
  for (std::string_view n : ClipGeneratorNames()) names += fmt::format("{}{}", names.empty() ? "" : ", ", n);
  const std::string name = p.Text("generator");
  if (!p.ok()) {
    p.Finish(error);
    return nullptr;
  }
  const auto& generators = synth::Generators();
  const auto it = std::find_if(generators.begin(), generators.end(),
                               [&](const synth::GeneratorInfo& g) { return g.name == name; });
  if (it == generators.end()) {
    p.Fail("generator", name.empty()
                            ? fmt::format("a sound file names its generator (one of: {})", names)
                            : fmt::format("unknown generator '{}' (one of: {})", name, names));
    p.Finish(error);
    return nullptr;
  }

  const int sampleRate = p.Integer("sampleRate", 48000, 1, 1000000);
  if (p.ok() && !IsClipSampleRate(sampleRate)) {
    p.Fail("sampleRate", fmt::format("'sampleRate' must be 44100 or 48000 (is {})", sampleRate));
  }
  const double peak = p.Number("peak", it->defaultPeak, 0.05, 0.9);
  // The generator reads its own keys inside this call, so Finish can look for unknown ones only
  // afterwards. A rate such as 22050 passes the Integer range but fails the check above; the
  // generator then gets 48000 and Finish discards the result.
  std::vector<float> samples = it->make(p, p.ok() ? sampleRate : 48000);
  if (!p.Finish(error)) return nullptr;

  // One NaN or infinite sample is enough to refuse the whole clip.
  if (std::any_of(samples.begin(), samples.end(), [](float s) { return !std::isfinite(s); }) ||
      samples.empty()) {
    error = fmt::format("{}:{}: generator '{}' made no usable sound with these parameters",
                        source, p.LineOf("generator"), name);
    return nullptr;
  }
  // Loops stay seamless: sources fade them instead.
  if (!it->loopable) synth::FadeEnds(samples, sampleRate);
  // Comes after the fade, so the level is set from the samples as they will be heard.
  synth::Normalise(samples, peak);
  return std::make_shared<AudioClip>(std::move(samples), sampleRate, it->loopable);
}

}  // namespace engine
