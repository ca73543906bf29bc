/*
 * Simulates playback by arithmetic: BeginUpdate moves the voices forward, and Finished compares
 * position with length. A finished voice stays in the map until it is released.
 */
#include "engine/audio/NullVoiceOutput.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

void NullVoiceOutput::BeginUpdate(double frameSeconds) {
  const double dt = std::max(frameSeconds, 0.0);
  clock_ += dt;
  for (auto& [id, v] : voices_) {
    if (v.paused) continue;
    // Pitch scales speed, so a 1 s clip at pitch 2 ends after 0.5 s.
    v.position += dt * v.pitch;
    // The length test avoids fmod by zero, which would make the position NaN.
    if (v.looping && v.length > 0.0) v.position = std::fmod(v.position, v.length);
  }
}

int NullVoiceOutput::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
  if (!clip) return -1;
  // Ids are not reused, so a released id finds no voice.
  const int id = next_++;
  Voice& v = voices_[id];
  v.length = clip->length();
  Apply(id, params);
  return id;
}

void NullVoiceOutput::Apply(int voice, const VoiceParams& params) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.pitch = params.pitch;
  it->second.looping = params.looping;
}

void NullVoiceOutput::Pause(int voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void NullVoiceOutput::Resume(int voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

bool NullVoiceOutput::Finished(int voice) const {
  auto it = voices_.find(voice);
  // An unknown or released id counts as finished.
  if (it == voices_.end()) return true;
  return !it->second.looping && it->second.position >= it->second.length;
}

}  // namespace engine
