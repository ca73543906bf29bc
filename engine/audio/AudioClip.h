#pragma once
// A sound clip: mono PCM samples at 44100 or 48000 Hz, made by one of our synthesis generators
// from content/sounds/<Name>.toml (see ClipSynthesis.h). Loopable clips are seamless (the last
// sample runs into the first) and carry no fades of their own: sources fade them in and out.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioClip final : public Asset {
 public:
  static constexpr const char* kAssetKind = "clip";

  // Float samples in [-1, 1].
  AudioClip(std::vector<float> samples, int sampleRate, bool loopable);
  // 16-bit samples.
  AudioClip(const std::vector<std::int16_t>& samples, int sampleRate, bool loopable);

  const std::vector<float>& samples() const { return samples_; }
  std::vector<std::int16_t> Pcm16() const;
  int sampleRate() const { return sampleRate_; }
  bool loopable() const { return loopable_; }
  std::size_t frameCount() const { return samples_.size(); }
  // Seconds at pitch 1.
  double length() const;

 private:
  std::vector<float> samples_;
  int sampleRate_;
  bool loopable_;
};

// The sample rates a clip may have.
bool IsClipSampleRate(int sampleRate);

}  // namespace engine
