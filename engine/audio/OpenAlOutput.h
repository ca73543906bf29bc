#pragma once
// Inside the audio module: voices as OpenAL Soft sources, on a sound device or on a loopback
// device that renders into our buffer. The OpenAL headers stay in the .cpp.

#include <memory>
#include <string>

#include "engine/audio/VoiceOutput.h"

namespace engine {

class OpenAlOutput : public VoiceOutput {
 public:
  // nullptr with `whyNot` set when there is no device or no context on it.
  static std::unique_ptr<OpenAlOutput> OpenDevice(std::string& whyNot);
  static std::unique_ptr<OpenAlOutput> OpenLoopback(int sampleRate, int channels,
                                                    std::string& whyNot);

  virtual std::string deviceName() const = 0;
  // Loopback only: mixes `frames` frames of interleaved float samples into `out`.
  virtual void Render(float* out, int frames) = 0;
};

}  // namespace engine
