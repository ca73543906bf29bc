#pragma once
// Variety for repeated props: a random size and a random heading, each drawn once at start from
// the shared random source.

#include "engine/core/Component.h"

namespace game {

// Multiplies the local scale on all three axes by one factor in [minPercent, maxPercent] (the
// names say percent, the values are factors: 0.5 is half size).
class RandSize : public engine::Behaviour {
 public:
  float minPercent = 0.5f;
  float maxPercent = 1.0f;

  void OnStart() override;
};

// Turns the object to a random whole-degree heading; it also tips by the x and z parts of its
// current rotation quaternion, read as degrees (under a degree), which keeps rows of props from
// looking machine-placed.
class RandYRotation : public engine::Behaviour {
 public:
  void OnStart() override;
};

}  // namespace game
