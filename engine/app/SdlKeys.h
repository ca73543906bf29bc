#pragma once
// SDL keyboard keys to the engine's key codes.

#include <SDL.h>

#include "engine/input/KeyCodes.h"

namespace engine {

// 0 for a key the engine has no code for.
KeyCodeValue KeyFromSdl(SDL_Keycode key);

}  // namespace engine
