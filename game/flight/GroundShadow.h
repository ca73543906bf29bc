#pragma once
// A soft dark spot on the ground under a flying object, so the player can judge its height: it
// lies on whatever is below, turned to the surface, and fades and widens as the object climbs.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class GroundShadow : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;
  float size = 1.5f;          // diameter on the ground right under the object
  float maxHeight = 60.0f;    // gone at this height
  float opacity = 0.35f;      // at ground level

  void OnLateFrame() override;
};

}  // namespace game
