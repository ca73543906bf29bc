/*
 * Keeps an object's poses from its last two captures and blends between them for drawing. Each
 * step calls NoteStepStart, lets game code move the object, then calls Capture, which shifts the
 * newest pose into the older slot. The transform's change count links them: a count other than the
 * captured one reveals a move made outside a step.
 */
#include "engine/physics/StepInterpolation.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

REGISTER_COMPONENT(StepInterpolation);

void StepInterpolation::OnEnable() {
  // Poses from before a disable are stale; the first capture then fills both ends alike.
  hasPoses_ = false;
  if (PhysicsSystem* physics = services().physics) physics->Track(this);
}

void StepInterpolation::OnDisable() {
  if (PhysicsSystem* physics = services().physics) physics->Untrack(this);
}

void StepInterpolation::NoteStepStart() {
  // Moved outside the steps since the last capture (a camera switch, a teleport): the step must
  // not blend across that jump.
  jumped_ = transform().changeCount() != capturedChange_;
}

void StepInterpolation::Capture() {
  const Vec3 position = transform().position();
  const Quat rotation = transform().rotation();
  const bool jumped = jumped_;
  jumped_ = false;
  // After a jump both ends are the new pose, so no alpha shows a point in between.
  previousPosition_ = hasPoses_ && !jumped ? lastPosition_ : position;
  previousRotation_ = hasPoses_ && !jumped ? lastRotation_ : rotation;
  lastPosition_ = position;
  lastRotation_ = rotation;
  capturedChange_ = transform().changeCount();
  hasPoses_ = true;
}

bool StepInterpolation::PoseAt(double alpha, Vec3& position, Quat& rotation) const {
  if (!hasPoses_ || transform().changeCount() != capturedChange_) return false;
  const float t = Clamp01(static_cast<float>(alpha));
  position = Lerp(previousPosition_, lastPosition_, t);
  rotation = Lerp(previousRotation_, lastRotation_, t);
  return true;
}

}  // namespace engine
