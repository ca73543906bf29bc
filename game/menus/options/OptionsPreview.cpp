/*
 * Switches between four panels, one visible at a time. The panel operations all go through Show,
 * which activates the panel asked for, deactivates the others and remembers its first control in
 * first_. OnStart opens the options panel; OnFrame returns to it on a back press and falls back on
 * first_ when nothing is selected. The options and fields-of-view switches also have the
 * OptionsManager on the same object refresh its controls.
 */
#include "game/menus/options/OptionsPreview.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCodes.h"
#include "engine/ui/EventSystem.h"
#include "game/core/KeyManager.h"
#include "game/menus/options/OptionsManager.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(OptionsPreview)
    .Setting("optionsPanel", &OptionsPreview::optionsPanel)
    .Setting("fovPanel", &OptionsPreview::fovPanel)
    .Setting("keysPanel", &OptionsPreview::keysPanel)
    .Setting("optionsFirst", &OptionsPreview::optionsFirst)
    .Setting("fovFirst", &OptionsPreview::fovFirst)
    .Setting("keysFirst", &OptionsPreview::keysFirst)
    .Setting("sticksPanel", &OptionsPreview::sticksPanel)
    .Setting("sticksFirst", &OptionsPreview::sticksFirst)
    .Operation("SetMainPanel", &OptionsPreview::SetMainPanel)
    .Operation("SetOptionsPanel", &OptionsPreview::SetOptionsPanel)
    .Operation("SetFOVPanel", &OptionsPreview::SetFOVPanel)
    .Operation("SetKeysPanel", &OptionsPreview::SetKeysPanel)
    .Operation("SetSticksPanel", &OptionsPreview::SetSticksPanel);

void OptionsPreview::OnStart() { SetOptionsPanel(); }

void OptionsPreview::OnFrame() {
  // Escape or the gamepad's B goes back one panel, unless a key capture is waiting for it.
  const KeyManager* keys = KeyManager::Instance.get();
  // Without a key manager nothing can be waiting for a key, so back works.
  const bool capturing = keys && keys->WaitingForKey;
  if (!capturing && (input().GetKeyDown(Key::Escape) || input().GetKeyDown(Key::JoystickButton(1)))) {
    SetOptionsPanel();
  }
  // A click on empty space clears the selection; keyboard and gamepad players need one.
  if (EventSystem* events = EventSystem::Find(world()); events && !events->selected() && first_) {
    events->SetSelected(first_.get());
  }
}

void OptionsPreview::SetOptionsPanel() {
  Show(optionsPanel.get(), optionsFirst.get());
  // Looked up at each call; an object without an OptionsManager still gets its panel shown.
  if (auto* options = object().GetComponent<OptionsManager>()) {
    options->UpdateAudioSlider();
    options->UpdateQuality();
  }
}

void OptionsPreview::SetFOVPanel() {
  Show(fovPanel.get(), fovFirst.get());
  if (auto* options = object().GetComponent<OptionsManager>()) options->UpdateFOVSliders();
}

void OptionsPreview::SetKeysPanel() { Show(keysPanel.get(), keysFirst.get()); }
void OptionsPreview::SetSticksPanel() { Show(sticksPanel.get(), sticksFirst.get()); }

void OptionsPreview::Show(SceneObject* panel, SceneObject* first) {
  // Unset panels are skipped. If the panel asked for is itself unset, none of the others matches
  // it and they are all hidden.
  for (SceneObject* p : {optionsPanel.get(), fovPanel.get(), keysPanel.get(), sticksPanel.get()}) {
    if (p) p->SetActive(p == panel);
  }
  shown_ = panel;
  first_ = first;
  // With no first control the current selection is left alone, and as first_ is then empty OnFrame
  // does not select anything either.
  if (EventSystem* events = EventSystem::Find(world()); events && first) events->SetSelected(first);
}

}  // namespace game
