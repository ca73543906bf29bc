/*
 * Turns pointer hover into the event system's selection, and answers a lost selection by ending
 * the hover on the object's own Selectable.
 */
#include "game/menus/widgets/HighlightFix.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(HighlightFix);

void HighlightFix::OnPointerEnter(const PointerEvent& event) {
  EventSystem* system = event.eventSystem ? event.eventSystem : EventSystem::Find(world());
  // Selecting during a selection change would nest one change inside another.
  if (!system || system->alreadySelecting()) return;
  system->SetSelected(&object());
}

void HighlightFix::OnDeselect(const UiEvent&) {
  if (auto* control = object().GetComponent<Selectable>()) control->OnPointerExit(nullptr);
}

}  // namespace game
