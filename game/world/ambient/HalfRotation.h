#pragma once
// A mount that follows its parent's heading and roll but only part of its downward pitch (a
// camera gimbal that keeps the horizon in view when the drone dives).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace game {

class HalfRotation : public engine::Behaviour {
 public:
  // A downward pitch (an angle in (0, 180)) is divided by this every frame.
  static constexpr float kPitchDivisor = 1.5f;

  engine::Ref<engine::SceneObject> target;

  void OnStart() override;
  void OnFrame() override;

  // The pitch the mount takes for a pitch read back in [0, 360).
  static float ReducedPitch(float pitch);
};

}  // namespace game
