/*
 * Keeps the ids of the pointers holding the button in a set, and calls the press or release
 * operation only when that set stops or starts being empty.
 */
#include "engine/ui/HoldButton.h"

#include "engine/core/Registration.h"
#include "engine/ui/OperationCall.h"

namespace engine {

REGISTER_COMPONENT(HoldButton)
    .Base<Selectable>()
    .Setting("onPressTarget", &HoldButton::onPressTarget)
    .Setting("onPress", &HoldButton::onPress)
    .Setting("onRelease", &HoldButton::onRelease)
    .Operation("Press", &HoldButton::Press)
    .Operation("Release", &HoldButton::Release);

void HoldButton::Press() { CallOperation(*this, "onPress", onPressTarget, onPress, {}); }

void HoldButton::Release() { CallOperation(*this, "onRelease", onPressTarget, onRelease, {}); }

void HoldButton::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  if (!CanInteract()) return;
  const bool first = pointers_.empty();
  // Later pointers are recorded too, so with 1 and 2 down, lifting 1 releases nothing.
  if (!pointers_.insert(event.pointerId).second || !first) return;
  Press();
}

void HoldButton::OnPointerUp(const PointerEvent& event) {
  Selectable::OnPointerUp(event);
  // No CanInteract() check here: a button made non-interactable mid-hold must still release.
  if (pointers_.erase(event.pointerId) == 0 || !pointers_.empty()) return;
  Release();
}

void HoldButton::OnDisable() {
  Selectable::OnDisable();
  // A button hidden while held (the game-over panel comes up) lets go, so nothing stays held.
  if (pointers_.empty()) return;
  // Emptied first, so held() is already false during Release() and a late pointer up cannot
  // release twice.
  pointers_.clear();
  Release();
}

}  // namespace engine
