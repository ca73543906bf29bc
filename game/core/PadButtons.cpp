/*
 * Resolves a pad action to a button code: a stored binding wins while its flag is non-zero,
 * otherwise the fixed default applies.
 */
#include "game/core/PadButtons.h"

#include "engine/prefs/PrefStore.h"
#include "game/core/SaveKeys.h"

namespace game {

using namespace engine;

KeyCodeValue GetDefaultPadButton(std::string_view action) {
  if (action == "PadThrustUp") return Key::JoystickButton(0);
  if (action == "PadHover") return Key::JoystickButton(2);
  if (action == "PadCamera") return Key::JoystickButton(3);
  return Key::None;
}

KeyCodeValue GetPadButton(const PrefStore& prefs, std::string_view action) {
  // An absent key reads 0, so the separate flag, not the code, tells whether a binding exists.
  if (prefs.GetInt(keys::Composed(keys::CustomKey, action)) != 0) {
    return prefs.GetInt(keys::Composed(keys::Key, action));
  }
  return GetDefaultPadButton(action);
}

void ResetPadButtons(PrefStore& prefs) {
  for (std::string_view action : kPadActions) {
    prefs.DeleteKey(keys::Composed(keys::CustomKey, action));
    prefs.DeleteKey(keys::Composed(keys::Key, action));
  }
}

}  // namespace game
