#pragma once
// Slides a menu panel into place: when the panel first becomes active it jumps to its place
// plus (OffsetX, OffsetY) and eases back towards it every frame, faster while far away, until
// it is within 5 units. It is not snapped onto the target at the end. Hiding the panel halts
// the slide; Reset (or Go, to carry on from where it is) starts it again. A panel with a
// RectLayout heads for where its anchors put it at each step, so a resized window moves the
// goal with it.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Sequence.h"

namespace game {

class PanelAnimator : public engine::Behaviour {
 public:
  // Within this distance of its place the panel counts as arrived.
  static constexpr float kArrivedDistance = 5.0f;

  engine::Vec3 targetPosition{0.0f};
  engine::Vec3 startPosition{0.0f};
  float OffsetY = 0.0f;
  float OffsetX = 0.0f;
  float Speed = 1.0f;  // the share of the remaining way covered per second

  void OnCreate() override;

  // Back to the offset start, then Go.
  void Reset();
  // Starts (or restarts) the slide from where the panel is now.
  void Go();
  engine::Sequence Animate();

 private:
  // Where the panel belongs now (world): its anchors' place when it has a RectLayout, else the
  // position it came to life at.
  engine::Vec3 PlaceNow() const;
};

}  // namespace game
