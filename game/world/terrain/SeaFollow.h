#pragma once
// Keeps the sea plane under the player: every frame the sea moves to the target's x and z plus
// `Distance`, and to its own height plus Distance.y (so a Distance.y other than 0 moves it by that
// much each frame).

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace game {

class SeaFollow : public engine::Behaviour {
 public:
  // The object to follow; the scene object "Player" when not set.
  engine::Ref<engine::SceneObject> Target;
  engine::Vec3 Distance{0.0f};

  void OnFrame() override;
};

}  // namespace game
