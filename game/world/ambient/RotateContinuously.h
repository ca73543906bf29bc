#pragma once
// A steady spin about one of the object's own axes (rotors, fans, radar dishes).

#include <cstdint>

#include "engine/core/Component.h"

namespace game {

enum class RotationAxis : std::int32_t { X = 0, Y = 1, Z = 2 };

class RotateContinuously : public engine::Behaviour {
 public:
  float RotationsPerMinute = 10.0f;
  RotationAxis Axis = RotationAxis::Y;

  void OnFrame() override;
};

}  // namespace game
