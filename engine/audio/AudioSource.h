#pragma once
// A sound on a scene object: its main clip (Play / Stop / Pause), and one-shots played over it.
//
// Settings: clip (asset name), volume (0 to 1), pitch (0.05 to 8), loop, playOnStart, spatial
// (false: heard the same anywhere; true: fades with distance from the listener, full volume
// within minDistance, no quieter beyond maxDistance), mixer (asset name, "Master" by default).
//
// Volume and pitch are read at every audio update (the end of each frame), so changes take
// effect in the frame they are made. A source only sounds while enabled on an active object:
// disabling it stops its sounds, and Play on a disabled source is refused, so a looping hum on a
// disabled source stays silent. Each enabling of a playOnStart source starts its clip again.
// Loops fade in and out over a mix period instead of cutting; one-shot clips carry their own
// fades.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioMixer;
class AudioSystem;

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  // --- Settings ---------------------------------------------------------------------------
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnStart = false;
  bool spatial = false;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  std::shared_ptr<AudioMixer> mixer;

  // Starts the clip from its beginning (again, if it was playing). Refused with a log line on a
  // disabled source or without a clip.
  void Play();
  // Ends the clip and every one-shot of this source.
  void Stop();
  // Holds the clip and the one-shots where they are; UnPause carries on from there.
  void Pause();
  void UnPause();
  // Plays `oneShot` once over whatever this source plays; several may overlap. Uses this
  // source's pitch, position and mixer, at `volume * volumeScale`.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

  // The clip or a one-shot is sounding (a global pause does not change it; Pause does).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioCore;
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volumeScale;
  };
  bool Usable(const char* what);
  void AttachToAudio();
  void DetachFromAudio();
  void Reset();

  bool playing_ = false;   // the main clip should sound
  bool paused_ = false;
  std::uint32_t plays_ = 0;  // every Play() restarts the clip
  std::uint32_t stops_ = 0;  // every Stop() ends everything that sounds
  std::vector<OneShot> pendingOneShots_;
  int soundingOneShots_ = 0;
  bool warned_ = false;
  AudioSystem* system_ = nullptr;
};

}  // namespace engine
