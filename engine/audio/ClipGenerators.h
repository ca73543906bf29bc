/*
 * Gives the generators one shared signature, so that a row of data can pair a name with a function
 * pointer and the choice can be made at run time from a string.
 */
#pragma once
// The clip generators by name (ClipSynthesis.cpp runs them, then fades and normalises).

#include <string_view>
#include <vector>

#include "engine/audio/ClipParameters.h"

namespace engine::synth {

using Generator = std::vector<float> (*)(ClipParameters& parameters, int sampleRate);

struct GeneratorInfo {
  std::string_view name;
  Generator make;
  // True skips the end fades and makes the finished clip loop.
  bool loopable;
  // Used when the sound file has no `peak` key.
  double defaultPeak;
};

// Tones (ToneGenerators.cpp).
std::vector<float> RotorHum(ClipParameters& p, int sampleRate);
std::vector<float> Chime(ClipParameters& p, int sampleRate);
std::vector<float> Thud(ClipParameters& p, int sampleRate);
std::vector<float> Click(ClipParameters& p, int sampleRate);
std::vector<float> ErrorBuzz(ClipParameters& p, int sampleRate);
std::vector<float> Blaster(ClipParameters& p, int sampleRate);
// Noises (NoiseGenerators.cpp).
std::vector<float> Whoosh(ClipParameters& p, int sampleRate);
std::vector<float> Thrusters(ClipParameters& p, int sampleRate);
std::vector<float> Crash(ClipParameters& p, int sampleRate);

const std::vector<GeneratorInfo>& Generators();

}  // namespace engine::synth
