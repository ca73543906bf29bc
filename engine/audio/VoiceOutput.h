#pragma once
// Inside the audio module: what a backend does with single voices. AudioCore decides what
// sounds; an output makes it heard (OpenAL) or only keeps time (null). No OpenAL types here.

#include <memory>

#include "engine/core/Maths.h"

namespace engine {

class AudioClip;

struct VoiceParams {
  float gain = 1.0f;
  float pitch = 1.0f;
  bool looping = false;
  bool spatial = false;
  Vec3 position{0.0f};  // world position of a spatial voice
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
};

struct ListenerPose {
  Vec3 position{0.0f};
  Vec3 forward = kWorldForward;
  Vec3 up = kWorldUp;
};

class VoiceOutput {
 public:
  virtual ~VoiceOutput() = default;

  // Called first in every update with the frame's real length.
  virtual void BeginUpdate(double frameSeconds) = 0;
  // Seconds of sound mixed so far (the null output counts frame time).
  virtual double clock() const = 0;
  // After a gain change, how long until the output has surely mixed it: a change ramps over
  // one mix period, so waiting this long after it (and for the clock to move) finishes a fade.
  virtual double settleSeconds() const = 0;

  // Starts a voice from the clip's beginning; a handle >= 0, or -1 when none can be had.
  virtual int Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) = 0;
  virtual void Apply(int voice, const VoiceParams& params) = 0;
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  // Ends the voice and frees what it held.
  virtual void Release(int voice) = 0;
  // A voice that does not loop has played to its end.
  virtual bool Finished(int voice) const = 0;
  virtual void SetListener(const ListenerPose& pose) = 0;
  // Last in every update: frees what no voice or clip needs any more.
  virtual void EndUpdate() {}
  virtual int voiceCount() const = 0;
};

}  // namespace engine
