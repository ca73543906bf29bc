#pragma once
// A mixer: the level every source routed to it plays at, set through exposed parameters in
// decibels. The built-in "Master" exposes "MasterVolume" (0 dB: full level). A level of
// -80 dB or below is silence; otherwise the gain is 10^(dB / 20), so -6.02 dB halves the
// amplitude. Sources use "Master" unless they name another mixer.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"

namespace engine {

class AudioMixer final : public Asset {
 public:
  static constexpr const char* kAssetKind = "mixer";
  static constexpr float kSilentDecibels = -80.0f;
  static constexpr float kMaxDecibels = 20.0f;

  // A mixer whose level is the exposed parameter `volumeParameter` (at 0 dB).
  explicit AudioMixer(std::string volumeParameter = "MasterVolume");

  // False for a name the mixer does not expose or a value that is not a number. Values are kept
  // as given; the gain uses them clamped to [-80, 20] dB.
  bool SetFloat(std::string_view parameter, float decibels);
  bool GetFloat(std::string_view parameter, float& decibels) const;
  // Back to the level it was made with.
  bool ClearFloat(std::string_view parameter);

  // The factor applied to every source routed here.
  float gain() const;

 private:
  std::string volumeParameter_;
  std::map<std::string, float, std::less<>> parameters_;
};

// 10^(dB / 20), and 0 at -80 dB or below.
float DecibelsToGain(float decibels);

}  // namespace engine
