#pragma once
// The goal arrow on the HUD (the image "Indicator" under a screen canvas, so its position is in
// screen pixels): hidden while the current goal is on screen, otherwise held 25 reference units
// inside the screen edge nearest the goal and turned to point at it. Where that place would
// cover one of the HUD's labels or buttons (the clock, the score, the message line, the
// buttons, the on-screen joysticks while shown), the arrow slides along the edge to the nearest
// free place, still pointing at the goal.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "engine/ui/Rect2D.h"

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
  // mirror when behind the camera, clamped `margin` pixels inside any edge it is beyond.
  static engine::Vec3 Placement(engine::Vec3 s, float w, float h, float margin = kMargin);

  // `p` itself when an arrow there (the square of half-size `radius` round it) overlaps none of
  // `obstacles`; otherwise the nearest point of the track (the rectangle `inset` pixels inside
  // the screen edges), measured along the track, where it overlaps none. Everything in screen
  // pixels. When the whole track is covered, `p`.
  static engine::Vec2 ClearOf(engine::Vec2 p, engine::Vec2 screen, float inset, float radius,
                              const std::vector<engine::Rect2D>& obstacles);

  // The screen rects the arrow keeps clear of: every shown control and non-empty label beside
  // it on the HUD, at its resting size (a label's flash does not push the arrow about).
  std::vector<engine::Rect2D> HudObstacles() const;

 private:
  engine::Vec2 ScreenSize() const;
};

}  // namespace game
