#pragma once
// A keyframed animation: tracks that drive properties of an object and of the objects below it,
// and events that call operations by name as playback passes them. Clips are shared assets
// (kind "animation", content/animations/<Name>.toml; the format is in AnimationClipFile.h);
// what a clip is doing on a given object lives in AnimationState.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Maths.h"
#include "engine/core/Value.h"

namespace engine {

// What happens when playback runs past the clip's length.
enum class WrapMode {
  Once,          // stops at the end; the last values stay
  Loop,          // starts again from the beginning
  PingPong,      // runs backwards to the beginning, then forwards again
  ClampForever,  // holds the last values and keeps playing (its spin tracks keep turning)
};

// How a key moves on to the next one.
enum class Interpolation {
  Linear,
  Step,    // holds this key's value until the next key
  Smooth,  // eases out of this key and into the next
};

struct AnimationKey {
  float time = 0.0f;
  std::array<float, 4> value{};  // the track's `size` numbers
  Interpolation interpolation = Interpolation::Linear;
};

enum class TrackProperty {
  LocalPosition,
  LocalEulerAngles,  // interpolated as rotations, the shorter way
  LocalScale,
  Active,  // always steps
  Spin,    // a steady turn, no keys
  Field,   // "Type.field" of a component on the target
};

struct AnimationTrack {
  std::string target;    // path from the animated object; "" is the object itself
  std::string property;  // as written: "localScale", "Text.colour", "spin"
  TrackProperty kind = TrackProperty::Field;
  std::string componentType;       // Field tracks: the registered type ...
  std::string fieldName;           // ... and its field
  bool optional = false;           // a missing target skips the track without a word
  int size = 0;                    // numbers per key value (1 to 4)
  std::vector<AnimationKey> keys;  // in time order
  Vec3 spin{0.0f};                 // Spin tracks: degrees per second about the local axes
  int line = 0;

  // The value at `clipTime` (seconds into the clip): `size` numbers into `out`. Before the first
  // key it is the first key's value, after the last key the last one's. With `holdKeys` each
  // key holds until the next (for values that cannot blend, such as true/false).
  void Sample(float clipTime, float* out, bool holdKeys = false) const;
  // A LocalEulerAngles track's rotation at `clipTime`.
  Quat SampleRotation(float clipTime) const;
};

struct AnimationEvent {
  float time = 0.0f;
  std::string operation;
  std::optional<Value> argument;
  int line = 0;
};

class AnimationClip : public Asset {
 public:
  static constexpr const char* kAssetKind = "animation";

  float length = 1.0f;  // seconds, more than 0
  WrapMode wrap = WrapMode::Once;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // in time order
  std::string source;                  // the data file, for messages

  // Where in the clip (0 to length) a playback time falls under the clip's wrap mode (or
  // another one).
  double ClipTime(double playbackTime) const { return ClipTime(playbackTime, wrap); }
  double ClipTime(double playbackTime, WrapMode mode) const;
};

// "once", "loop", ... (the names data files use).
const char* WrapModeName(WrapMode mode);

}  // namespace engine
