#pragma once
// For an object that game code moves in physics steps without a body (a chase camera easing
// after the drone): the renderer draws it between its last two step poses, like a body, so it
// moves as smoothly as what it follows. Game logic still sees the stepped pose.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"

namespace engine {

class StepInterpolation final : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

  // Called by the physics system before each step's updates, and after the step.
  void NoteStepStart();
  void Capture();
  // The pose `alpha` of the way from the previous to the last step; false when there is none
  // yet or the object was moved outside a step since (a jump is drawn where it lands).
  bool PoseAt(double alpha, Vec3& position, Quat& rotation) const;

 private:
  bool hasPoses_ = false;
  Vec3 previousPosition_{0.0f}, lastPosition_{0.0f};
  Quat previousRotation_ = IdentityRotation(), lastRotation_ = IdentityRotation();
  std::uint64_t capturedChange_ = 0;
  bool jumped_ = false;  // moved between the last capture and this step's start
};

}  // namespace engine
