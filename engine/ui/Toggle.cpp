/*
 * Routes SetOn, SetOnQuietly and Flip through Change, which stores the value, updates the
 * checkmark, then calls the configured operation and after it the code listeners. Clicks and
 * submits get there only when CanInteract allows, while SetOn and SetOnQuietly skip that test.
 * OnCreate just brings the checkmark in line with isOn and notifies nobody.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/OperationCall.h"

namespace engine {

REGISTER_COMPONENT(Toggle)
    .Base<Selectable>()
    .Setting("isOn", &Toggle::isOn)
    .Setting("checkmark", &Toggle::checkmark)
    .Setting("onValueChangedTarget", &Toggle::onValueChangedTarget)
    .Setting("onValueChanged", &Toggle::onValueChanged)
    .Operation("SetOn", &Toggle::SetOn)
    .Operation("SetOnQuietly", &Toggle::SetOnQuietly)
    .Operation("Flip", &Toggle::Flip);

void Toggle::SetOn(bool on) { Change(on, true); }
void Toggle::SetOnQuietly(bool on) { Change(on, false); }

void Toggle::Change(bool on, bool notify) {
  // Setting the current value notifies nobody, so a handler that sets the value it was just given
  // does not loop.
  if (on == isOn) return;
  isOn = on;
  ShowState();
  if (!notify) return;
  const Value argument = Value::Bool(isOn);
  CallOperation(*this, "onValueChanged", onValueChangedTarget, onValueChanged,
                std::span<const Value>(&argument, 1));
  // Iterates over a copy, because a listener may add or remove listeners and so invalidate
  // iterators into listeners_.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(isOn);
}

void Toggle::ShowState() {
  if (SceneObject* mark = checkmark.get()) mark->SetActive(isOn);
}

int Toggle::AddValueListener(std::function<void(bool)> listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void Toggle::RemoveValueListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

void Toggle::OnCreate() { ShowState(); }

void Toggle::OnPointerClick(const PointerEvent&) {
  if (CanInteract()) Flip();
}

void Toggle::OnSubmit(const UiEvent&) {
  if (!CanInteract()) return;
  FlashPressed();
  Flip();
}

}  // namespace engine
