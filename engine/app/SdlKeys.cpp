/*
 * Translates SDL key codes to the engine's without keeping any state: codes in the ASCII range
 * pass through almost unchanged, and the rest are looked up in a switch.
 */
#include "engine/app/SdlKeys.h"

namespace engine {

KeyCodeValue KeyFromSdl(SDL_Keycode key) {
  // Printable keys share their character codes (letters arrive in lower case).
  if (key >= 8 && key <= 127) {
    // Folds capitals so that one key has one code: 'A' (65) becomes 'a' (97).
    if (key >= 'A' && key <= 'Z') return key - 'A' + 'a';
    // This range also covers Backspace (8), Tab (9), Return (13), Escape (27) and Delete (127),
    // whose SDL codes are their ASCII values.
    return static_cast<KeyCodeValue>(key);
  }
  switch (key) {
    // Keypad digits stay apart from the top row: keypad 5 gives 261, the other 5 gives 53.
    case SDLK_KP_0: return 256;
    case SDLK_KP_1: return 257;
    case SDLK_KP_2: return 258;
    case SDLK_KP_3: return 259;
    case SDLK_KP_4: return 260;
    case SDLK_KP_5: return 261;
    case SDLK_KP_6: return 262;
    case SDLK_KP_7: return 263;
    case SDLK_KP_8: return 264;
    case SDLK_KP_9: return 265;
    case SDLK_KP_PERIOD: return 266;
    case SDLK_KP_DIVIDE: return 267;
    case SDLK_KP_MULTIPLY: return 268;
    case SDLK_KP_MINUS: return 269;
    case SDLK_KP_PLUS: return 270;
    case SDLK_KP_ENTER: return 271;
    case SDLK_KP_EQUALS: return 272;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LEFT: return Key::Left;
    case SDLK_INSERT: return 277;
    case SDLK_HOME: return 278;
    case SDLK_END: return 279;
    case SDLK_PAGEUP: return 280;
    case SDLK_PAGEDOWN: return 281;
    case SDLK_F1: return Key::F1;
    // Counting up from F1 needs the engine's function key codes to be consecutive.
    case SDLK_F2: return Key::F1 + 1;
    case SDLK_F3: return Key::F1 + 2;
    case SDLK_F4: return Key::F1 + 3;
    case SDLK_F5: return Key::F1 + 4;
    case SDLK_F6: return Key::F1 + 5;
    case SDLK_F7: return Key::F1 + 6;
    case SDLK_F8: return Key::F1 + 7;
    case SDLK_F9: return Key::F1 + 8;
    case SDLK_F10: return Key::F1 + 9;
    case SDLK_F11: return Key::F1 + 10;
    case SDLK_F12: return Key::F1 + 11;
    case SDLK_F13: return Key::F1 + 12;
    case SDLK_F14: return Key::F1 + 13;
    case SDLK_F15: return Key::F1 + 14;
    case SDLK_NUMLOCKCLEAR: return 300;
    case SDLK_CAPSLOCK: return 301;
    case SDLK_SCROLLLOCK: return 302;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RGUI: return 312;
    case SDLK_LGUI: return 311;
    case SDLK_MODE: return 313;
    case SDLK_HELP: return 315;
    case SDLK_PRINTSCREEN: return 316;
    case SDLK_SYSREQ: return 317;
    case SDLK_PAUSE: return Key::Pause;
    // Both keys share one code, so the engine can't tell them apart.
    case SDLK_APPLICATION:
    case SDLK_MENU: return Key::Menu;
    // Characters above 127, such as the é key of a French layout, also end here. The caller drops
    // the event when it gets this zero code.
    default: return Key::None;
  }
}

}  // namespace engine
