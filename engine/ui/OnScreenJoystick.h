#pragma once
// An on-screen joystick: a control that gives a horizontal and a vertical value in [-1, 1].
// Its object is the base (an Image with a RectLayout); the knob is a child. Pressing inside the
// base (mouse or touch) and dragging moves the knob up to `radius` from the centre, and the
// value is the knob's offset over the radius, inside the unit circle; letting go returns it to
// the centre. Each joystick follows the one pointer that pressed it, so two thumbs drive two
// joysticks. Scripted runs hold it at a value with SetValue.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvents.h"

namespace engine {

class RectLayout;

class OnScreenJoystick : public Component,
                         public PointerDownListener,
                         public PointerUpListener,
                         public DragListener {
 public:
  // How far the knob travels, in reference units; 0: half the smaller side of the base.
  float radius = 0.0f;
  Ref<SceneObject> knob;  // none: the first child

  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  Vec2 value() const { return value_; }

  // Each component clamped to [-1, 1].
  void SetValue(Vec2 value);
  // Back to the centre (and any pointer holding it lets go).
  void Release();

  // A pointer holds the knob.
  bool held() const { return pointer_ != kNoPointer; }
  float travel() const;

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnLateFrame() override;
  void OnDisable() override { Release(); }

 private:
  static constexpr int kNoPointer = -1000000;
  void Follow(Vec2 screenPoint);
  SceneObject* knobObject() const;

  Vec2 value_{0.0f};
  int pointer_ = kNoPointer;
};

}  // namespace engine
