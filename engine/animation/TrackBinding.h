#pragma once
// One track of a clip tied to the object it drives: the target found once by its path, and for
// "Type.field" tracks the component and the registered field, so that each frame only samples
// the keys and writes the value.

#include <optional>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Value.h"

namespace engine {

class Component;
class SceneObject;

// How a field's value is handed to its setting traits.
enum class AnimatedFieldForm { Float, Floats, Colour32, Bool, Int, Rotation };

class TrackBinding {
 public:
  // The track bound on `animated` (the object that plays the clip). Nothing when it cannot be:
  // `error` then says why, or stays empty for an optional track whose target is missing.
  static std::optional<TrackBinding> Bind(const AnimationTrack& track, SceneObject& animated,
                                          std::string& error);

  // Writes the track's value at `clipTime`; spin tracks turn by `playedSeconds` worth of spin.
  // Returns a problem from the target field (the binding should then be dropped).
  ReflectResult Apply(float clipTime, double playedSeconds);

  const AnimationTrack& track() const { return *track_; }

 private:
  explicit TrackBinding(const AnimationTrack& track) : track_(&track) {}
  ReflectResult ApplyField(float clipTime);

  const AnimationTrack* track_;
  Ref<SceneObject> target_;
  Ref<Component> component_;
  const FieldInfo* field_ = nullptr;
  AnimatedFieldForm form_ = AnimatedFieldForm::Float;
  Value value_;  // rebuilt in place every frame
};

// The object at `path` below `animated` ("" is `animated` itself; "A/B" a path of children; a
// plain name that is no direct child also finds the first descendant of that name).
SceneObject* FindAnimationTarget(SceneObject& animated, std::string_view path);

}  // namespace engine
