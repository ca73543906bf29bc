#pragma once
// Makes the camera on its object draw in wireframe, and only that camera: other cameras, and
// the scenes loaded after, draw solid as before.

#include "engine/core/Component.h"

namespace game {

// Named as scenes name it.
class wireframe : public engine::Behaviour {
 public:
  void OnStart() override;
  // Every frame before drawing, so the camera stays in wireframe whatever else touches it.
  void OnLateFrame() override;
  void OnDisable() override;
};

}  // namespace game
