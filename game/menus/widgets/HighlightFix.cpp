#include "game/menus/widgets/HighlightFix.h"

#include "engine/core/GuiEvent.h"
#include "engine/core/Registration.h"
#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(HighlightFix);

bool HighlightFix::PointerMovedThisFrame() const {
  for (const GuiEvent& e : input().guiEvents()) {
    if (e.type == GuiEvent::Type::PointerMove) return true;
  }
  return false;
}

void HighlightFix::OnPointerEnter(const PointerEvent& event) {
  // Only a pointer the player moves takes the selection: a pointer resting where a new scene or
  // a sliding panel puts a control (QUIT, just after leaving a level) must not steal it from
  // the keys.
  if (!PointerMovedThisFrame()) return;
  EventSystem* system = event.eventSystem ? event.eventSystem : EventSystem::Find(world());
  if (!system || system->alreadySelecting()) return;
  system->SetSelected(&object());
}

void HighlightFix::OnDeselect(const UiEvent&) {
  if (auto* control = object().GetComponent<Selectable>()) control->OnPointerExit(nullptr);
}

}  // namespace game
