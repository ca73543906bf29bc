#pragma once
// Turning props: a steady spin about one of the object's own axes (rotors, fans, radar dishes),
// and a mount that follows its parent's heading and roll but only part of its downward pitch
// (a camera gimbal that keeps the horizon in view when the drone dives).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace game {

enum class RotationAxis : std::int32_t { X = 0, Y = 1, Z = 2 };

class RotateContinuously : public engine::Behaviour {
 public:
  float RotationsPerMinute = 10.0f;
  RotationAxis Axis = RotationAxis::Y;

  void OnFrame() override;
};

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
