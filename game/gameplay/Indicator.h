#pragma once
// The goal arrow on the HUD (the image "Indicator" under a screen canvas, so its position is in
// screen pixels): hidden while the current goal is on screen, otherwise held 25 pixels inside
// the screen edge nearest the goal and turned to point at it.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"

namespace game {

class DroneController;

class Indicator : public engine::Behaviour {
 public:
  static constexpr float kMargin = 25.0f;

  engine::Ref<engine::SceneObject> Target;
  engine::Ref<DroneController> drone;

  void OnStart() override;
  void OnFrame() override;
  // Inside the screen rectangle, edges included; the depth is not looked at.
  bool IsOnScreen(engine::Vec3 input) const;

  // Where the arrow goes for a goal at screen point s on a screen of size w x h: s itself, or its
  // mirror when behind the camera, clamped 25 pixels inside any edge it is beyond.
  static engine::Vec3 Placement(engine::Vec3 s, float w, float h);

 private:
  engine::Vec2 ScreenSize() const;
};

}  // namespace game
