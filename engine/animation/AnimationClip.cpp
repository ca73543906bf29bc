/*
 * Turns a playback time into track values. ClipTime folds the time into the clip's length by wrap
 * mode, and the sampling methods look the result up among a track's keys. Both of those go through
 * FindSegment, which picks two neighbouring keys and a blend weight, so plain numbers and
 * rotations share the same easing and ends. The keys must already be in time order, since the
 * lookup is a binary search.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The key a time falls after (the last key whose time is not later), and how far it is on the
// way to the next key after the key's own easing. Times before the first key count as the first.
struct Segment {
  const AnimationKey* from = nullptr;
  const AnimationKey* to = nullptr;
  float weight = 0.0f;
};

Segment FindSegment(const std::vector<AnimationKey>& keys, float clipTime, bool holdKeys = false) {
  Segment s;
  if (keys.empty()) return s;
  // Finds the first key later than clipTime, so a time exactly on a key starts from that key, and
  // of several keys at one time the last wins.
  auto next = std::upper_bound(keys.begin(), keys.end(), clipTime,
                               [](float t, const AnimationKey& k) { return t < k.time; });
  if (next == keys.begin()) {
    s.from = s.to = &keys.front();
    return s;
  }
  s.from = &*(next - 1);
  if (next == keys.end()) {
    s.to = s.from;
    return s;
  }
  s.to = &*next;
  const float span = s.to->time - s.from->time;
  // Keys at 1 and 3 with clipTime 1.5 give 0.25, which Smooth eases to 0.15625.
  float w = span > 0.0f ? (clipTime - s.from->time) / span : 1.0f;
  switch (holdKeys ? Interpolation::Step : s.from->interpolation) {
    case Interpolation::Linear: break;
    case Interpolation::Step: w = 0.0f; break;
    case Interpolation::Smooth:
      w = Clamp01(w);
      w = w * w * (3.0f - 2.0f * w);
      break;
  }
  s.weight = w;
  return s;
}

}  // namespace

void AnimationTrack::Sample(float clipTime, float* out, bool holdKeys) const {
  const Segment s = FindSegment(keys, clipTime, holdKeys);
  // With no keys, out keeps whatever the caller put there.
  if (!s.from) return;
  for (int i = 0; i < size; ++i) {
    const auto c = static_cast<std::size_t>(i);
    out[i] = Lerp(s.from->value[c], s.to->value[c], s.weight);
  }
}

Quat AnimationTrack::SampleRotation(float clipTime) const {
  const Segment s = FindSegment(keys, clipTime);
  if (!s.from) return IdentityRotation();
  const Quat a = Euler(s.from->value[0], s.from->value[1], s.from->value[2]);
  if (s.from == s.to) return a;
  // Blending rotations instead of angles takes 350 to 10 degrees through 20 degrees, not back
  // through 340.
  return Lerp(a, Euler(s.to->value[0], s.to->value[1], s.to->value[2]), s.weight);
}

double AnimationClip::ClipTime(double playbackTime, WrapMode mode) const {
  const double len = static_cast<double>(length);
  if (playbackTime <= 0.0 || len <= 0.0) return 0.0;
  switch (mode) {
    case WrapMode::Once:
    case WrapMode::ClampForever: return std::min(playbackTime, len);
    case WrapMode::Loop: return std::fmod(playbackTime, len);
    // With a length of 2, time 3 folds back to 1, and time 5 is at 1 again on the next way
    // forward.
    case WrapMode::PingPong: {
      const double t = std::fmod(playbackTime, 2.0 * len);
      return t <= len ? t : 2.0 * len - t;
    }
  }
  return 0.0;
}

const char* WrapModeName(WrapMode mode) {
  switch (mode) {
    case WrapMode::Once: return "once";
    case WrapMode::Loop: return "loop";
    case WrapMode::PingPong: return "pingPong";
    case WrapMode::ClampForever: return "clampForever";
  }
  return "once";
}

}  // namespace engine
