#pragma once
// A Toggle is on or off; a click or a submit flips it. The checkmark object is shown while it is
// on. Every change calls onValueChanged (one bool parameter) on onValueChangedTarget and the
// code listeners; SetOnQuietly changes it without telling anyone.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public PointerClickListener, public SubmitListener {
 public:
  bool isOn = false;
  Ref<SceneObject> checkmark;
  std::string onValueChangedTarget;  // empty: the toggle's own object
  std::string onValueChanged;

  void SetOn(bool on);
  void SetOnQuietly(bool on);
  void Flip() { SetOn(!isOn); }
  int AddValueListener(std::function<void(bool)> listener);
  void RemoveValueListener(int id);

  void OnCreate() override;
  void OnPointerClick(const PointerEvent& event) override;
  void OnSubmit(const UiEvent& event) override;

 private:
  void Change(bool on, bool notify);
  void ShowState();

  std::vector<std::pair<int, std::function<void(bool)>>> listeners_;
  int nextListener_ = 1;
};

}  // namespace engine
