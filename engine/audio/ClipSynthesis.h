#pragma once
// Sound clips made by code. A sound file (content/sounds/<Name>.toml) names a generator and its
// parameters:
//
//   generator = "chime"     # one of ClipGeneratorNames()
//   sampleRate = 48000      # optional: 44100 or 48000 (default 48000)
//   peak = 0.6              # optional: the loudest sample after normalising (0.05 to 0.9)
//   frequency = 1046.5      # ... the generator's own parameters, each with a default
//
// Output is deterministic (noise comes from a `seed` parameter), normalised to `peak` so that
// nothing clips at full master volume, and one-shots fade in and out over a few milliseconds.
// Loops ("rotorHum", "thrusters") are seamless instead. Unknown keys and out-of-range values are
// refused as "FILE:LINE: problem".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Value.h"

namespace engine {

// nullptr with `error` set when the data is wrong.
std::shared_ptr<AudioClip> SynthesiseClip(const Value& data, std::string_view source,
                                          std::string& error);

std::vector<std::string_view> ClipGeneratorNames();

}  // namespace engine
