#pragma once
// Inside the audio module: voices that only keep time, so clips end after their length without
// a sound device.

#include <unordered_map>

#include "engine/audio/VoiceOutput.h"

namespace engine {

class NullVoiceOutput final : public VoiceOutput {
 public:
  void BeginUpdate(double frameSeconds) override;
  double clock() const override { return clock_; }
  double settleSeconds() const override { return 0.0; }
  int Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
  void Apply(int voice, const VoiceParams& params) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  void Release(int voice) override { voices_.erase(voice); }
  bool Finished(int voice) const override;
  void SetListener(const ListenerPose&) override {}
  int voiceCount() const override { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    double position = 0.0;  // seconds into the clip
    double length = 0.0;
    float pitch = 1.0f;
    bool looping = false;
    bool paused = false;
  };
  std::unordered_map<int, Voice> voices_;
  int next_ = 0;
  double clock_ = 0.0;
};

}  // namespace engine
