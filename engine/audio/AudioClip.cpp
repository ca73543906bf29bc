/*
 * Clips hold float samples; the 16-bit constructor and Pcm16() convert at the edges with one
 * shared scale of 32768, and the asset maker at the end has SynthesiseClip build a clip from the
 * data found for a name.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/ClipSynthesis.h"

namespace engine {

// A rate of zero or less becomes 48000, so length() never divides by zero.
AudioClip::AudioClip(std::vector<float> samples, int sampleRate, bool loopable)
    : samples_(std::move(samples)), sampleRate_(sampleRate > 0 ? sampleRate : 48000),
      loopable_(loopable) {}

AudioClip::AudioClip(const std::vector<std::int16_t>& samples, int sampleRate, bool loopable)
    : AudioClip(std::vector<float>(samples.size()), sampleRate, loopable) {
  std::transform(samples.begin(), samples.end(), samples_.begin(),
                 [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
}

std::vector<std::int16_t> AudioClip::Pcm16() const {
  std::vector<std::int16_t> out(samples_.size());
  // The same scale both ways, so 16-bit samples read in come back out unchanged.
  std::transform(samples_.begin(), samples_.end(), out.begin(), [](float s) {
    const float scaled = std::round(s * 32768.0f);
    // The clamp matters at the top end: 1.0 scales to 32768, one more than 16 bits hold, and
    // becomes 32767, while -1.0 fits exactly as -32768.
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
  });
  return out;
}

double AudioClip::length() const {
  return static_cast<double>(samples_.size()) / static_cast<double>(sampleRate_);
}

bool IsClipSampleRate(int sampleRate) { return sampleRate == 44100 || sampleRate == 48000; }

namespace {

std::shared_ptr<Asset> MakeClip(const AssetRequest& request) {
  if (!request.data) {
    request.error = fmt::format("no sound file sounds/{}.toml", request.name);
    return nullptr;
  }
  return SynthesiseClip(*request.data, request.source, request.error);
}

}  // namespace

REGISTER_ASSET_KIND("clip", "sounds", MakeClip);

}  // namespace engine
