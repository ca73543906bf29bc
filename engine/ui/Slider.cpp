/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle. Pointer
 * and navigation input both end in SetValue, and from there in Change, which constrains, stores,
 * shows and then notifies. ShowValue and SetFromPointer mirror reversed directions in the same
 * way, so the handle lands where the pointer is. As value is a public field, OnLateFrame compares
 * it with the last shown one and catches direct writes, which move the anchors but notify nobody.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/OperationCall.h"
#include "engine/ui/RectLayout.h"

namespace engine {

REGISTER_ENUM(SliderDirection, {"LeftToRight", SliderDirection::LeftToRight},
              {"RightToLeft", SliderDirection::RightToLeft},
              {"BottomToTop", SliderDirection::BottomToTop},
              {"TopToBottom", SliderDirection::TopToBottom});

REGISTER_COMPONENT(Slider)
    .Base<Selectable>()
    .Setting("minValue", &Slider::minValue)
    .Setting("maxValue", &Slider::maxValue)
    .Setting("value", &Slider::value)
    .Setting("wholeNumbers", &Slider::wholeNumbers)
    .Setting("direction", &Slider::direction)
    .Setting("fillRect", &Slider::fillRect)
    .Setting("handleRect", &Slider::handleRect)
    .Setting("step", &Slider::step)
    .Setting("onValueChangedTarget", &Slider::onValueChangedTarget)
    .Setting("onValueChanged", &Slider::onValueChanged)
    .Operation("SetValue", &Slider::SetValue)
    .Operation("SetValueQuietly", &Slider::SetValueQuietly);

bool Slider::horizontal() const {
  return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
}

bool Slider::reversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

float Slider::Constrain(float v) const {
  // The ends may be given in either order, while std::clamp needs the lower one first.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  // NaN would pass through the clamp unchanged. Infinities also become the lower end, even
  // positive ones.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::fraction() const {
  // An empty range would divide by zero. A range running downwards works: from 10 to 0, a value of
  // 7.5 gives -2.5 / -10 = 0.25.
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetFraction(float f) { SetValue(minValue + (maxValue - minValue) * std::clamp(f, 0.0f, 1.0f)); }

void Slider::SetValue(float newValue) { Change(newValue, true); }

void Slider::SetValueQuietly(float newValue) { Change(newValue, false); }

void Slider::Change(float newValue, bool notify) {
  const float v = Constrain(newValue);
  // Compared after constraining, so dragging on past an end notifies only once. It also ends the
  // recursion when a listener sets the same value again.
  if (v == value) return;
  value = v;
  ShowValue();
  if (!notify) return;
  const Value argument = Value::Float(static_cast<double>(value));
  CallOperation(*this, "onValueChanged", onValueChangedTarget, onValueChanged,
                std::span<const Value>(&argument, 1));
  // Iterates over a copy, so a listener may add or remove listeners while being called. One
  // removed during the round is still called in it.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(value);
}

int Slider::AddValueListener(std::function<void(float)> listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void Slider::RemoveValueListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

void Slider::OnCreate() {
  value = Constrain(value);
  ShowValue();
}

void Slider::OnLateFrame() {
  Selectable::OnLateFrame();
  if (!shownOnce_ || shown_ != value) ShowValue();
}

void Slider::ShowValue() {
  shown_ = value;
  shownOnce_ = true;
  float f = fraction();
  // Anchors run left to right and bottom to top. For RightToLeft at fraction 0.25, f becomes 0.75:
  // the fill spans 0.75 to 1 and the handle sits at 0.75.
  if (reversed()) f = 1.0f - f;
  const int axis = horizontal() ? 0 : 1;
  if (SceneObject* fill = fillRect.get()) {
    if (RectLayout* r = fill->GetComponent<RectLayout>()) {
      // Starting from the present anchors leaves the other axis as it was laid out.
      Vec2 lo = r->anchorMin, hi = r->anchorMax;
      lo[axis] = reversed() ? f : 0.0f;
      hi[axis] = reversed() ? 1.0f : f;
      r->SetAnchors(lo, hi);
    }
  }
  if (SceneObject* handle = handleRect.get()) {
    if (RectLayout* r = handle->GetComponent<RectLayout>()) {
      Vec2 lo = r->anchorMin, hi = r->anchorMax;
      lo[axis] = f;
      hi[axis] = f;
      r->SetAnchors(lo, hi);
    }
  }
}

void Slider::SetFromPointer(Vec2 screenPoint) {
  // The handle moves within its parent's rect (the fill within its own), else the slider's.
  const RectLayout* area = nullptr;
  for (SceneObject* part : {handleRect.get(), fillRect.get()}) {
    // The first part whose parent has a RectLayout wins, with the handle tried before the fill.
    if (area || !part || !part->parent()) continue;
    area = part->parent()->GetComponent<RectLayout>();
  }
  if (!area) area = object().GetComponent<RectLayout>();
  if (!area) return;
  const Rect2D r = area->localRect();
  const Vec2 p = area->ScreenToLocal(screenPoint);
  const int axis = horizontal() ? 0 : 1;
  const float length = r.size()[axis];
  if (length <= 0.0f) return;
  // A local rect from -100 to 100 with the pointer at -50 gives 50 / 200 = 0.25. A pointer beyond
  // an end counts as that end.
  float f = std::clamp((p[axis] - r.min[axis]) / length, 0.0f, 1.0f);
  if (reversed()) f = 1.0f - f;
  SetFraction(f);
}

void Slider::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  if (CanInteract()) SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEvent& event) {
  if (CanInteract()) SetFromPointer(event.position);
}

void Slider::OnNavigate(const NavigateEvent& event) {
  if (!CanInteract()) return;
  float sign = 0.0f;
  if (horizontal()) {
    if (event.direction == NavDirection::Right) sign = 1.0f;
    if (event.direction == NavDirection::Left) sign = -1.0f;
  } else {
    if (event.direction == NavDirection::Up) sign = 1.0f;
    if (event.direction == NavDirection::Down) sign = -1.0f;
  }
  if (sign == 0.0f) return;
  // For a reversed slider, Right lowers the value, so the handle still moves the way the player
  // pressed.
  if (reversed()) sign = -sign;
  // Set only for directions along the slider's axis, and even at the end of the range. Directions
  // across it return earlier and leave the event unused.
  event.used = true;
  const float amount = step > 0.0f ? step : (wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f);
  SetValue(value + sign * amount);
}

}  // namespace engine
