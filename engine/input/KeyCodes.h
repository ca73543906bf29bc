#pragma once
// The engine's key codes: 32-bit integers naming keyboard keys, mouse buttons and gamepad
// buttons; 0 is "no key". Letters and digits sit at their (lower-case) character codes, the
// other keys at fixed codes that clash with none; gamepad buttons are JoystickButton0..19 at
// 330..349. Bindings are stored as these numbers, so the values never change.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using KeyCodeValue = std::int32_t;

namespace Key {
inline constexpr KeyCodeValue None = 0;
inline constexpr KeyCodeValue Backspace = 8;
inline constexpr KeyCodeValue Tab = 9;
inline constexpr KeyCodeValue Return = 13;
inline constexpr KeyCodeValue Pause = 19;
inline constexpr KeyCodeValue Escape = 27;
inline constexpr KeyCodeValue Space = 32;
inline constexpr KeyCodeValue Digit0 = 48;
inline constexpr KeyCodeValue Digit1 = 49;
inline constexpr KeyCodeValue Digit9 = 57;
inline constexpr KeyCodeValue A = 97;
inline constexpr KeyCodeValue C = 99;
inline constexpr KeyCodeValue D = 100;
inline constexpr KeyCodeValue E = 101;
inline constexpr KeyCodeValue F = 102;
inline constexpr KeyCodeValue H = 104;
inline constexpr KeyCodeValue Q = 113;
inline constexpr KeyCodeValue S = 115;
inline constexpr KeyCodeValue W = 119;
inline constexpr KeyCodeValue Z = 122;
inline constexpr KeyCodeValue Delete = 127;
inline constexpr KeyCodeValue Up = 273;
inline constexpr KeyCodeValue Down = 274;
inline constexpr KeyCodeValue Right = 275;
inline constexpr KeyCodeValue Left = 276;
inline constexpr KeyCodeValue F1 = 282;
inline constexpr KeyCodeValue F3 = 284;
inline constexpr KeyCodeValue F9 = 290;
inline constexpr KeyCodeValue F11 = 292;
inline constexpr KeyCodeValue F12 = 293;
inline constexpr KeyCodeValue RightShift = 303;
inline constexpr KeyCodeValue LeftShift = 304;
inline constexpr KeyCodeValue RightControl = 305;
inline constexpr KeyCodeValue LeftControl = 306;
inline constexpr KeyCodeValue RightAlt = 307;
inline constexpr KeyCodeValue LeftAlt = 308;
inline constexpr KeyCodeValue Menu = 319;
inline constexpr KeyCodeValue Mouse0 = 323;
inline constexpr KeyCodeValue JoystickButton0 = 330;
inline constexpr KeyCodeValue JoystickButton19 = 349;
constexpr KeyCodeValue JoystickButton(int n) { return JoystickButton0 + n; }
}  // namespace Key

struct KeyInfo {
  KeyCodeValue code;
  std::string_view name;
};

// Every named key, in code order.
const std::vector<KeyInfo>& AllKeys();

// The canonical name of a code ("LeftControl", "JoystickButton0", "W"); empty for a code that
// names no key (0 included).
std::string_view KeyName(KeyCodeValue code);
// A label for any code, as a player writes it ("Left Ctrl", "Page Up", "Enter", "A Button"):
// "None" for 0, the number for an unnamed code. For showing; KeyName is for files and scripts.
std::string KeyLabel(KeyCodeValue code);
// The code of a name, ignoring case ("f9", "F9"); also accepts a few aliases. Empty optional for
// an unknown name.
std::optional<KeyCodeValue> KeyFromName(std::string_view name);

}  // namespace engine
