#pragma once
// A Slider holds a value between minValue and maxValue (whole numbers only, if asked). Pressing
// or dragging along it sets the value from the pointer; left and right (up and down for a
// vertical one) step it while it is selected. The fill rect's anchors stretch to the value and
// the handle's anchors sit at it.
//
// Every change of the value calls onValueChanged (one float parameter) on onValueChangedTarget
// and the code listeners, also when code sets a different value with SetValue. SetValueQuietly
// changes it without telling anyone (for showing a value loaded from the preferences).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public DragListener, public NavigateListener {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  // The current value: read it freely, change it with SetValue or SetValueQuietly.
  float value = 0.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<SceneObject> fillRect;
  Ref<SceneObject> handleRect;
  // A navigation step: 0 means a tenth of the range (1 with whole numbers).
  float step = 0.0f;
  std::string onValueChangedTarget;  // empty: the slider's own object
  std::string onValueChanged;

  void SetValue(float newValue);
  void SetValueQuietly(float newValue);
  // The value as a fraction of the range, 0 to 1.
  float fraction() const;
  void SetFraction(float fraction);

  int AddValueListener(std::function<void(float)> listener);
  void RemoveValueListener(int id);

  void OnCreate() override;
  void OnLateFrame() override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnNavigate(const NavigateEvent& event) override;

 private:
  // Clamped to the range and rounded when whole numbers are asked for.
  float Constrain(float v) const;
  void Change(float newValue, bool notify);
  void SetFromPointer(Vec2 screenPoint);
  void ShowValue();
  bool horizontal() const;
  bool reversed() const;

  std::vector<std::pair<int, std::function<void(float)>>> listeners_;
  int nextListener_ = 1;
  float shown_ = -1.0f;
  bool shownOnce_ = false;
};

}  // namespace engine
