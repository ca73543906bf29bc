#pragma once
// Audio as the frame loop sees it: a per-frame update, the global pause and the mixer's master
// level. The OpenAL backend and the silent null backend implement it.

namespace engine {

class World;

class AudioSystem {
 public:
  virtual ~AudioSystem() = default;
  virtual void Update(World& world) = 0;
  // Pauses or resumes every playing source at once.
  virtual void SetPaused(bool paused) = 0;
  virtual bool paused() const = 0;
  virtual bool silent() const = 0;
};

// Keeps the state the game reads and plays nothing: used headless and without a sound device.
class NullAudio final : public AudioSystem {
 public:
  void Update(World&) override {}
  void SetPaused(bool paused) override { paused_ = paused; }
  bool paused() const override { return paused_; }
  bool silent() const override { return true; }

 private:
  bool paused_ = false;
};

}  // namespace engine
