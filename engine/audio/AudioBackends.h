#pragma once
// Making the audio system. The engine asks for the sound device; tests ask for the null backend
// (bookkeeping only) or a loopback device that mixes into our own buffer, faster than real time
// and the same on every run.
//
//   auto audio = CreateAudioSystem(log, AudioBackendChoice::Device());
//
// Without a sound device (alcOpenDevice fails, or ALSOFT_DRIVERS=null) the device choice falls
// back to the null backend and logs one line saying so.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace engine {

class Log;

struct AudioBackendChoice {
  enum class Kind { Device, Null, Loopback };
  Kind kind = Kind::Device;
  int sampleRate = 48000;  // loopback only
  int channels = 2;        // loopback only: 1 or 2

  static AudioBackendChoice Device() { return {}; }
  static AudioBackendChoice Null() { return {Kind::Null}; }
  static AudioBackendChoice Loopback(int sampleRate = 48000, int channels = 2) {
    return {Kind::Loopback, sampleRate, channels};
  }
};

std::unique_ptr<AudioSystem> CreateAudioSystem(Log& log, AudioBackendChoice choice = {});

// The OpenAL backend on a loopback device: the same voices, fades and pause as on a sound
// card, rendered on demand.
class LoopbackAudio : public AudioSystem {
 public:
  virtual int sampleRate() const = 0;
  virtual int channels() const = 0;
  // Mixes the next `frames` frames: frames x channels floats, channels interleaved.
  virtual std::vector<float> Render(int frames) = 0;
};

// nullptr with `whyNot` set where OpenAL has no loopback device (ALC_SOFT_loopback) or refuses
// the format.
std::unique_ptr<LoopbackAudio> CreateLoopbackAudio(int sampleRate, int channels,
                                                   std::string& whyNot);

}  // namespace engine
