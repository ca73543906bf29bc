#pragma once
// Audio as the frame loop sees it: a per-frame update, the global pause and the mixer's master
// level. The OpenAL backend and the silent null backend implement it.
//
// AudioSource and AudioListener components register themselves here while they are enabled on
// an active object; each Update plays what they ask for. Backends are made by CreateAudioSystem
// (engine/audio/AudioBackends.h).

#include <memory>
#include <string_view>

namespace engine {

class AudioListener;
class AudioSource;
class World;

// At most this many sounds play at once; the oldest one-shots make way first.
inline constexpr int kMaxAudioVoices = 64;

class AudioSystem {
 public:
  virtual ~AudioSystem() = default;
  virtual void Update(World& world) = 0;
  // Pauses or resumes every playing source at once.
  virtual void SetPaused(bool paused) = 0;
  virtual bool paused() const = 0;
  virtual bool silent() const = 0;

  // --- Used by the audio components ------------------------------------------------------
  virtual void Attach(AudioSource&) {}
  virtual void Detach(AudioSource&) {}
  virtual void Attach(AudioListener&) {}
  virtual void Detach(AudioListener&) {}

  // Voices the backend holds now (playing, paused or fading out).
  virtual int voiceCount() const { return 0; }
  // "null", "device" or "loopback".
  virtual std::string_view backendName() const { return "null"; }
};

// Keeps the state the game reads and plays nothing: used headless and without a sound device.
// Sources still start, end after their clip's length (on unscaled frame time), pause and stop,
// so game code behaves as it would with sound.
class NullAudio final : public AudioSystem {
 public:
  NullAudio();
  ~NullAudio() override;
  void Update(World& world) override;
  void SetPaused(bool paused) override;
  bool paused() const override;
  bool silent() const override { return true; }

  void Attach(AudioSource& source) override;
  void Detach(AudioSource& source) override;
  void Attach(AudioListener& listener) override;
  void Detach(AudioListener& listener) override;
  int voiceCount() const override;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace engine
