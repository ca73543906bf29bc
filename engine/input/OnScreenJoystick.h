#pragma once
// An on-screen joystick: a control that gives a horizontal and a vertical value in [-1, 1].
// The interface toolkit drags its knob; scripted runs hold it at a value.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"

namespace engine {

class OnScreenJoystick : public Component {
 public:
  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  Vec2 value() const { return value_; }

  // Each component clamped to [-1, 1].
  void SetValue(Vec2 value);
  // Back to the centre.
  void Release() { value_ = Vec2(0.0f); }

  void OnDisable() override { Release(); }

 private:
  Vec2 value_{0.0f};
};

}  // namespace engine
