/*
 * Records what game code asks for, without starting any sound: Play() and Stop() raise counters,
 * one-shots wait in a list, and AudioCore picks all of it up at its next update and writes back
 * when sounds end. Playing calls first pass Usable(), which refuses a disabled source and attaches
 * an enabled one to the current audio system.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"

namespace engine {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() { DetachFromAudio(); }

void AudioSource::OnCreate() {
  // A mixer already set is kept; "Master" only fills the gap.
  if (mixer || !services().assets) return;
  std::string error;
  mixer = services().assets->Load<AudioMixer>("Master", error);
  if (!mixer && services().log) {
    services().log->Warning("AudioSource on '" + object().name() + "': no Master mixer: " + error);
  }
}

void AudioSource::OnEnable() {
  AttachToAudio();
  if (playOnStart) Play();
}

void AudioSource::OnDisable() {
  DetachFromAudio();
  // Clears requests not yet picked up, so enabling the source again does not bring them back.
  Reset();
}

void AudioSource::OnDestroy() { DetachFromAudio(); }

void AudioSource::AttachToAudio() {
  AudioSystem* audio = services().audio;
  if (audio == system_) return;
  DetachFromAudio();
  system_ = audio;
  if (system_) system_->Attach(*this);
}

void AudioSource::DetachFromAudio() {
  if (!system_) return;
  AudioSystem* audio = system_;
  // Cleared before the call, so a second detach, as from OnDestroy and then the destructor,
  // returns early.
  system_ = nullptr;
  audio->Detach(*this);
}

void AudioSource::Reset() {
  playing_ = false;
  paused_ = false;
  pendingOneShots_.clear();
  soundingOneShots_ = 0;
}

bool AudioSource::Usable(const char* what) {
  if (!isActiveAndEnabled()) {
    // Once per source: game code may ask every frame.
    if (!warned_ && services().log) {
      services().log->Warning(fmt::format("AudioSource on '{}': {} refused while the source is disabled",
                                          object().name(), what));
    }
    // Shared with the warning for a missing clip, so a source logs one of the two, once.
    warned_ = true;
    return false;
  }
  AttachToAudio();
  return true;
}

void AudioSource::Play() {
  if (!Usable("Play")) return;
  if (!clip) {
    if (!warned_ && services().log) {
      services().log->Warning(fmt::format("AudioSource on '{}': Play without a clip", object().name()));
    }
    warned_ = true;
    return;
  }
  playing_ = true;
  paused_ = false;
  // A counter lets the core notice a restart while playing_ is already true; two calls before one
  // update still give a single start.
  ++plays_;
}

void AudioSource::Stop() {
  Reset();
  ++stops_;
}

void AudioSource::Pause() {
  // Ignored when nothing sounds, so a later one-shot is not held by an old pause.
  if (isPlaying()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot || !Usable("PlayOneShot")) return;
  pendingOneShots_.push_back({std::move(oneShot), std::max(volumeScale, 0.0f)});
}

bool AudioSource::isPlaying() const {
  // Waiting one-shots count, so this is true right after PlayOneShot, before an update has run.
  return !paused_ && (playing_ || !pendingOneShots_.empty() || soundingOneShots_ > 0);
}

REGISTER_COMPONENT(AudioSource)
    .Setting("clip", &AudioSource::clip)
    .Setting("volume", &AudioSource::volume)
    .Setting("pitch", &AudioSource::pitch)
    .Setting("loop", &AudioSource::loop)
    .Setting("playOnStart", &AudioSource::playOnStart)
    .Setting("spatial", &AudioSource::spatial)
    .Setting("minDistance", &AudioSource::minDistance)
    .Setting("maxDistance", &AudioSource::maxDistance)
    .Setting("mixer", &AudioSource::mixer)
    .Operation("Play", &AudioSource::Play)
    .Operation("Stop", &AudioSource::Stop)
    .Operation("Pause", &AudioSource::Pause)
    .Operation("UnPause", &AudioSource::UnPause);

}  // namespace engine
