#pragma once
// Key bindings: eleven named flight actions, each with a fixed default key and an optional
// binding stored in the preferences ("CustomKey" + action as the flag, "Key" + action as the
// code). On the key-binding panel, RebindKey starts a capture that takes the next key event
// from the interface (press or release) other than Escape and gamepad Start, stores it and
// shows its name on the action's label ("Label " + action).

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/KeyCodes.h"

namespace engine {
class PrefStore;
}

namespace game {

class KeyManager : public engine::Behaviour {
 public:
  // The KeyManager created last; reads as none once it is gone.
  static engine::Ref<KeyManager> Instance;

  bool WaitingForKey = false;
  std::string currentKeyFunction;
  engine::Ref<engine::SceneObject> labelPressKey;  // the "press a key" prompt

  // The action's default key; 0 for a name outside the table. Names compare exactly.
  static engine::KeyCodeValue GetDefaultKey(std::string_view action);
  // The key the action is bound to now: the stored one while "CustomKey" + action is non-zero,
  // else the default. Needs no KeyManager (the flight scenes have none).
  static engine::KeyCodeValue GetKey(const engine::PrefStore& prefs, std::string_view action);
  // The eleven action names, in the order GetDefaultKey tests them.
  static const std::string_view kActions[11];

  // Stores a binding and shows the key's name on "Label " + action; hides the prompt.
  void SetKey(const std::string& action, engine::KeyCodeValue key);
  // Starts (or retargets) a capture for the action and shows the prompt.
  void RebindKey(std::string action);

  void OnCreate() override;
  void OnStart() override;
  void OnGuiEvent(const engine::GuiEvent& event) override;

 private:
  void ShowPrompt(bool shown);
};

}  // namespace game

namespace game {

// Shows the key an action is bound to on its label when the panel opens, so the list tells the
// truth from the start (the key manager updates it after each capture).
class BindingLabel : public engine::Behaviour {
 public:
  std::string action;
  void OnStart() override;
};

}  // namespace game
