/*
 * Turns a pointer's position, or a value set by code, into a stick value and moves the knob to
 * match. Pressing claims the stick for one pointer id; drags and releases with other ids are
 * ignored until it is let go. Input only changes the stored value, and the knob is placed from it
 * late in the frame.
 */
#include "engine/ui/OnScreenJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectLayout.h"

namespace engine {

REGISTER_COMPONENT(OnScreenJoystick)
    .Setting("radius", &OnScreenJoystick::radius)
    .Setting("knob", &OnScreenJoystick::knob)
    .Operation("Release", &OnScreenJoystick::Release);

void OnScreenJoystick::SetValue(Vec2 value) {
  for (int i = 0; i < 2; ++i) {
    // Clamping would let a NaN through, so non-finite input counts as zero. Unlike dragging, this
    // limits each axis by itself, so (1, 1) is allowed.
    const float v = std::isfinite(value[i]) ? value[i] : 0.0f;
    value_[i] = std::clamp(v, -1.0f, 1.0f);
  }
}

void OnScreenJoystick::Release() {
  value_ = Vec2(0.0f);
  pointer_ = kNoPointer;
}

float OnScreenJoystick::travel() const {
  if (radius > 0.0f) return radius;
  const RectLayout* base = object().GetComponent<RectLayout>();
  if (!base) return 0.0f;
  const Vec2 s = base->size();
  return 0.5f * std::min(s.x, s.y);
}

SceneObject* OnScreenJoystick::knobObject() const {
  if (SceneObject* k = knob.get()) return k;
  const auto& children = object().children();
  return children.empty() ? nullptr : children.front();
}

void OnScreenJoystick::Follow(Vec2 screenPoint) {
  const RectLayout* base = object().GetComponent<RectLayout>();
  const float r = travel();
  if (!base || r <= 0.0f) return;
  const Vec2 offset = base->ScreenToLocal(screenPoint) - base->localRect().centre();
  Vec2 v = offset / r;
  // A point that cannot be mapped into the base keeps the previous value.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
  const float length = glm::length(v);
  // Beyond the rim only the direction counts: an offset of (150, 200) with travel 100 gives (1.5,
  // 2), length 2.5, and so (0.6, 0.8).
  if (length > 1.0f) v /= length;
  value_ = v;
}

void OnScreenJoystick::OnPointerDown(const PointerEvent& event) {
  if (held()) return;  // another finger has it
  pointer_ = event.pointerId;
  Follow(event.position);
}

void OnScreenJoystick::OnDrag(const PointerEvent& event) {
  if (event.pointerId == pointer_) Follow(event.position);
}

void OnScreenJoystick::OnPointerUp(const PointerEvent& event) {
  if (event.pointerId == pointer_) Release();
}

void OnScreenJoystick::OnLateFrame() {
  // The knob shows the value, whoever set it (a finger or a script).
  SceneObject* k = knobObject();
  if (!k) return;
  const RectLayout* base = object().GetComponent<RectLayout>();
  const RectLayout* knobRect = k->GetComponent<RectLayout>();
  Vec2 rest = base ? base->localRect().centre() : Vec2(0.0f);
  // A child knob with a layout rests where its anchors put it. Its current position would not do,
  // since it already holds the last frame's offset and the knob would drift.
  if (knobRect && k->parent() == &object()) rest = knobRect->LayoutPosition();
  const Vec2 p = rest + value_ * travel();
  k->transform().SetLocalPosition(Vec3(p.x, p.y, k->transform().localPosition().z));
}

}  // namespace engine
