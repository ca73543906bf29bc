/*
 * Turns the object a little each frame about one of its local axes, scaled by the frame time so
 * the speed does not depend on the frame rate.
 */
#include "game/world/ambient/RotateContinuously.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace game {

using namespace engine;

REGISTER_ENUM(RotationAxis, {"X", RotationAxis::X}, {"Y", RotationAxis::Y}, {"Z", RotationAxis::Z});

REGISTER_BEHAVIOUR(RotateContinuously)
    .Setting("RotationsPerMinute", &RotateContinuously::RotationsPerMinute)
    .Setting("Axis", &RotateContinuously::Axis);

// At 10 rotations per minute, a frame of 0.5 seconds turns it 10 * 6 * 0.5 = 30 degrees.
void RotateContinuously::OnFrame() {
  // Degrees per second = rotations per minute * 360 / 60.
  const float degrees = RotationsPerMinute * 6.0f * time().deltaTime();
  switch (Axis) {
    case RotationAxis::X: transform().Rotate(kWorldRight, degrees, Space::Self); break;
    case RotationAxis::Y: transform().Rotate(kWorldUp, degrees, Space::Self); break;
    case RotationAxis::Z: transform().Rotate(kWorldForward, degrees, Space::Self); break;
    default: break;
  }
}

}  // namespace game
