/*
 * Keeps the list of objects whose poses are recorded around each step. BeginStep, the step and
 * CaptureStepPoses run in that order. The list holds plain pointers and owns nothing, so an object
 * must be untracked before it dies.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/StepInterpolation.h"

namespace engine {

void PhysicsSystem::Track(StepInterpolation* object) {
  // Null and repeated objects are ignored, so one is captured once per step.
  if (object && std::find(interpolated_.begin(), interpolated_.end(), object) == interpolated_.end()) {
    interpolated_.push_back(object);
  }
}

void PhysicsSystem::Untrack(StepInterpolation* object) {
  interpolated_.erase(std::remove(interpolated_.begin(), interpolated_.end(), object), interpolated_.end());
}

void PhysicsSystem::BeginStep() {
  for (StepInterpolation* object : interpolated_) object->NoteStepStart();
}

void PhysicsSystem::CaptureStepPoses() {
  for (StepInterpolation* object : interpolated_) object->Capture();
}

bool PhysicsSystem::StepPose(const SceneObject& object, double alpha, Vec3& position, Quat& rotation) const {
  for (const StepInterpolation* tracked : interpolated_) {
    // The first entry for the object decides, even if its PoseAt returns false.
    if (&tracked->object() == &object) return tracked->PoseAt(alpha, position, rotation);
  }
  return false;
}

}  // namespace engine
