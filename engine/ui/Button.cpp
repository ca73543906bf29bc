/*
 * Pointer clicks and submits both end in Click(), which does nothing unless CanInteract() holds,
 * then calls the operation named in the settings and after it the code listeners, in the order
 * they were added.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Registration.h"

namespace engine {

REGISTER_COMPONENT(Button)
    .Base<Selectable>()
    .Setting("onClickTarget", &Button::onClickTarget)
    .Setting("onClick", &Button::onClick)
    .Setting("onClickArgument", &Button::onClickArgument)
    .Operation("Click", &Button::Click);

void Button::Click() {
  if (!CanInteract()) return;
  if (onClickArgument.value) {
    CallOperation(*this, "onClick", onClickTarget, onClick, std::span<const Value>(&*onClickArgument.value, 1));
  } else {
    CallOperation(*this, "onClick", onClickTarget, onClick, {});
  }
  // A listener may add or remove listeners.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener();
}

int Button::AddClickListener(std::function<void()> listener) {
  // Ids count up and are not reused, so removing the same id twice does nothing the second time.
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void Button::RemoveClickListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::OnSubmit(const UiEvent&) {
  // Checked before Click() checks it again, so that a button that cannot interact does not flash.
  if (!CanInteract()) return;
  FlashPressed();
  Click();
}

}  // namespace engine
