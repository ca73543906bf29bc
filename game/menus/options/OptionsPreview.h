#pragma once
// The developer scene "OptionsPreview" shows the options, fields-of-view, key-binding and sticks
// panels without the rest of the menu: this stands in for the main menu's panel switches (the
// panels' buttons call them by name on "Main Menu Manager"), shows one panel at a time, refreshes
// the options' controls as the menu does and keeps a control of the shown panel selected.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class OptionsPreview : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> optionsPanel;
  engine::Ref<engine::SceneObject> fovPanel;
  engine::Ref<engine::SceneObject> keysPanel;
  engine::Ref<engine::SceneObject> optionsFirst;
  engine::Ref<engine::SceneObject> fovFirst;
  engine::Ref<engine::SceneObject> keysFirst;
  engine::Ref<engine::SceneObject> sticksPanel;
  engine::Ref<engine::SceneObject> sticksFirst;

  void OnStart() override;
  void OnFrame() override;

  // There is no main panel here: "back" from the options shows the options again.
  void SetMainPanel() { SetOptionsPanel(); }
  void SetOptionsPanel();
  void SetFOVPanel();
  void SetKeysPanel();
  void SetSticksPanel();

 private:
  void Show(engine::SceneObject* panel, engine::SceneObject* first);
  engine::Ref<engine::SceneObject> shown_;
  engine::Ref<engine::SceneObject> first_;
};

}  // namespace game
