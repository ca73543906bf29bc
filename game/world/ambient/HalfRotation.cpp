/*
 * Each frame, gives the object its parent's yaw and roll together with a reduced form of its own
 * current pitch, and does nothing while the target is empty.
 */
#include "game/world/ambient/HalfRotation.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(HalfRotation).Field("target", &HalfRotation::target);

void HalfRotation::OnStart() { target = object().parent(); }

// 90 becomes 60, while 0 and 330 pass unchanged.
float HalfRotation::ReducedPitch(float pitch) {
  return pitch > 0.0f && pitch < 180.0f ? pitch / kPitchDivisor : pitch;
}

void HalfRotation::OnFrame() {
  SceneObject* parent = target.get();
  if (!parent) return;
  const float pitch = ReducedPitch(transform().eulerAngles().x);
  const Vec3 followed = parent->transform().eulerAngles();
  transform().SetRotation(Euler(pitch, followed.y, followed.z));
}

}  // namespace game
