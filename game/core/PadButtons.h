#pragma once
// The gamepad buttons of a flight that a pilot may rebind: thrust up, hover and the camera.
// They are stored as key bindings are ("CustomKey" + action as the flag, "Key" + action as the
// code), so the key manager's capture rebinds them; unbound, each is the button the game always
// used (A, X and Y). Start keeps pausing and the left-stick click keeps switching the camera.

#include <string_view>

#include "engine/input/KeyCodes.h"

namespace engine {
class PrefStore;
}

namespace game {

inline constexpr std::string_view kPadActions[] = {"PadThrustUp", "PadHover", "PadCamera"};

// The button an action has until it is rebound; 0 for any other name.
engine::KeyCodeValue GetDefaultPadButton(std::string_view action);
// The button (or key) the action is bound to now.
engine::KeyCodeValue GetPadButton(const engine::PrefStore& prefs, std::string_view action);
// Forgets every pad binding, so the defaults apply again.
void ResetPadButtons(engine::PrefStore& prefs);

}  // namespace game
