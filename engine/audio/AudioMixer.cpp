/*
 * Keeps exposed levels in decibels as they were given and turns the volume parameter into a linear
 * factor only when gain() is asked for.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {

AudioMixer::AudioMixer(std::string volumeParameter) : volumeParameter_(std::move(volumeParameter)) {
  // The only entry ever added: SetFloat changes existing names alone, so the unchecked lookup in
  // gain() always finds it.
  parameters_[volumeParameter_] = 0.0f;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end() || std::isnan(decibels)) return false;
  it->second = decibels;
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  decibels = it->second;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) { return SetFloat(parameter, 0.0f); }

float AudioMixer::gain() const { return DecibelsToGain(parameters_.find(volumeParameter_)->second); }

float DecibelsToGain(float decibels) {
  // Written as a negation so that NaN also gives silence.
  if (!(decibels > AudioMixer::kSilentDecibels)) return 0.0f;
  // The upper clamp caps the factor at 10: 26 dB is treated as 20, and 10^(20 / 20) = 10.
  return std::pow(10.0f, std::min(decibels, AudioMixer::kMaxDecibels) / 20.0f);
}

namespace {

std::shared_ptr<Asset> MakeMixer(const AssetRequest& request) {
  // A "Master" request that comes with file data is refused like an unknown name.
  if (request.name == "Master" && !request.data) return std::make_shared<AudioMixer>();
  request.error = fmt::format("no mixer named '{}' (the built-in 'Master' is the only one)",
                              request.name);
  return nullptr;
}

}  // namespace

REGISTER_ASSET_KIND("mixer", "mixers", MakeMixer);

}  // namespace engine
