/*
 * Captures, stores and looks up key bindings. RebindKey remembers an action and raises
 * WaitingForKey; the next accepted key event reaches OnGuiEvent, which lowers the flag and hands
 * action and key to SetKey, and SetKey writes the preferences that GetKey reads. GetDefaultKey and
 * GetKey are static and use no instance state. BindingLabel does one such lookup at start to fill
 * its text.
 */
#include "game/core/KeyManager.h"

#include "engine/core/GuiEvent.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(KeyManager)
    .Setting("labelPressKey", &KeyManager::labelPressKey)
    .Field("WaitingForKey", &KeyManager::WaitingForKey)
    .Field("currentKeyFunction", &KeyManager::currentKeyFunction)
    .Operation("RebindKey", &KeyManager::RebindKey)
    .Operation("SetKey", &KeyManager::SetKey);

REGISTER_BEHAVIOUR(BindingLabel).Setting("action", &BindingLabel::action);

Ref<KeyManager> KeyManager::Instance;

// Each position pairs with the same position in kDefaults inside GetDefaultKey, so a new action
// needs an entry in both tables, and the count of 11 raised in both arrays, the header and the
// loop. "Zoom", at index 8, gets LeftShift.
const std::string_view KeyManager::kActions[11] = {
    "PitchForward", "PitchBackward", "YawLeft", "YawRight",  "RollLeft", "RollRight",
    "ThrustUp",     "ThrustDown",    "Zoom",    "Camera",    "Hover"};

KeyCodeValue KeyManager::GetDefaultKey(std::string_view action) {
  static constexpr KeyCodeValue kDefaults[11] = {Key::W, Key::S, Key::A, Key::D, Key::Q, Key::E,
                                                 Key::Space, Key::LeftControl, Key::LeftShift,
                                                 Key::C, Key::H};
  for (int i = 0; i < 11; ++i) {
    if (action == kActions[i]) return kDefaults[i];
  }
  return Key::None;
}

KeyCodeValue KeyManager::GetKey(const PrefStore& prefs, std::string_view action) {
  // The separate flag is needed because an absent key code reads as 0, which could not be told
  // from a stored 0.
  if (prefs.GetInt(keys::Composed(keys::CustomKey, action)) != 0) {
    return prefs.GetInt(keys::Composed(keys::Key, action));
  }
  return GetDefaultKey(action);
}

void KeyManager::OnCreate() { Instance = this; }

void KeyManager::OnStart() { ShowPrompt(false); }

void KeyManager::ShowPrompt(bool shown) {
  if (SceneObject* prompt = labelPressKey.get()) prompt->SetActive(shown);
}

void KeyManager::RebindKey(std::string action) {
  currentKeyFunction = std::move(action);
  WaitingForKey = true;
  ShowPrompt(true);
}

void KeyManager::SetKey(const std::string& action, KeyCodeValue key) {
  // The binding is stored before the label is touched: it survives a missing label.
  prefs().SetInt(keys::Composed(keys::CustomKey, action), 1);
  prefs().SetInt(keys::Composed(keys::Key, action), key);
  if (SceneObject* label = Find("Label " + action)) {
    if (auto* text = label->GetComponent<Text>()) text->SetText(KeyLabel(key));
  } else {
    log().Warning("key bindings: no label object 'Label " + action + "' to show the new key on");
  }
  ShowPrompt(false);
}

void KeyManager::OnGuiEvent(const GuiEvent& event) {
  if (!WaitingForKey || !event.IsKey()) return;
  // Escape and Start leave the capture waiting: they are how players back out of menus.
  if (event.keyCode == Key::Escape || event.keyCode == Key::JoystickButton(7)) return;
  // Lowered as soon as a key is accepted, so the release that follows a captured press is ignored
  // and does not bind again.
  WaitingForKey = false;
  SetKey(currentKeyFunction, event.keyCode);
}

void BindingLabel::OnStart() {
  if (auto* text = object().GetComponent<Text>()) text->SetText(KeyLabel(KeyManager::GetKey(prefs(), action)));
}

}  // namespace game
