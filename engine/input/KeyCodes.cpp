/*
 * Translates key codes to names and player-facing labels, and names back to codes. Codes are found
 * by binary search in one constant table kept in code order. Names are found in a second index,
 * built on first use from that table plus the aliases, lower-cased and sorted. Labels try a
 * hand-written list first, then the canonical name split into words, then the bare number. Both
 * searches depend on their table's order matching the comparison used to search it.
 */
#include "engine/input/KeyCodes.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

namespace engine {
namespace {

// Written out in full rather than generated so the stored numbers are visible in one place.
constexpr KeyInfo kKeys[] = {
    {8, "Backspace"},
    {9, "Tab"},
    {12, "Clear"},
    {13, "Return"},
    {19, "Pause"},
    {27, "Escape"},
    {32, "Space"},
    {33, "Exclaim"},
    {34, "DoubleQuote"},
    {35, "Hash"},
    {36, "Dollar"},
    {37, "Percent"},
    {38, "Ampersand"},
    {39, "Quote"},
    {40, "LeftParen"},
    {41, "RightParen"},
    {42, "Asterisk"},
    {43, "Plus"},
    {44, "Comma"},
    {45, "Minus"},
    {46, "Period"},
    {47, "Slash"},
    {48, "Digit0"},
    {49, "Digit1"},
    {50, "Digit2"},
    {51, "Digit3"},
    {52, "Digit4"},
    {53, "Digit5"},
    {54, "Digit6"},
    {55, "Digit7"},
    {56, "Digit8"},
    {57, "Digit9"},
    {58, "Colon"},
    {59, "Semicolon"},
    {60, "Less"},
    {61, "Equals"},
    {62, "Greater"},
    {63, "Question"},
    {64, "At"},
    {91, "LeftBracket"},
    {92, "Backslash"},
    {93, "RightBracket"},
    {94, "Caret"},
    {95, "Underscore"},
    {96, "BackQuote"},
    {97, "A"},
    {98, "B"},
    {99, "C"},
    {100, "D"},
    {101, "E"},
    {102, "F"},
    {103, "G"},
    {104, "H"},
    {105, "I"},
    {106, "J"},
    {107, "K"},
    {108, "L"},
    {109, "M"},
    {110, "N"},
    {111, "O"},
    {112, "P"},
    {113, "Q"},
    {114, "R"},
    {115, "S"},
    {116, "T"},
    {117, "U"},
    {118, "V"},
    {119, "W"},
    {120, "X"},
    {121, "Y"},
    {122, "Z"},
    {123, "LeftCurlyBracket"},
    {124, "Pipe"},
    {125, "RightCurlyBracket"},
    {126, "Tilde"},
    {127, "Delete"},
    {256, "Keypad0"},
    {257, "Keypad1"},
    {258, "Keypad2"},
    {259, "Keypad3"},
    {260, "Keypad4"},
    {261, "Keypad5"},
    {262, "Keypad6"},
    {263, "Keypad7"},
    {264, "Keypad8"},
    {265, "Keypad9"},
    {266, "KeypadPeriod"},
    {267, "KeypadDivide"},
    {268, "KeypadMultiply"},
    {269, "KeypadMinus"},
    {270, "KeypadPlus"},
    {271, "KeypadEnter"},
    {272, "KeypadEquals"},
    {273, "Up"},
    {274, "Down"},
    {275, "Right"},
    {276, "Left"},
    {277, "Insert"},
    {278, "Home"},
    {279, "End"},
    {280, "PageUp"},
    {281, "PageDown"},
    {282, "F1"},
    {283, "F2"},
    {284, "F3"},
    {285, "F4"},
    {286, "F5"},
    {287, "F6"},
    {288, "F7"},
    {289, "F8"},
    {290, "F9"},
    {291, "F10"},
    {292, "F11"},
    {293, "F12"},
    {294, "F13"},
    {295, "F14"},
    {296, "F15"},
    {300, "Numlock"},
    {301, "CapsLock"},
    {302, "ScrollLock"},
    {303, "RightShift"},
    {304, "LeftShift"},
    {305, "RightControl"},
    {306, "LeftControl"},
    {307, "RightAlt"},
    {308, "LeftAlt"},
    {309, "RightMeta"},
    {310, "LeftMeta"},
    {311, "LeftSuper"},
    {312, "RightSuper"},
    {313, "AltGr"},
    {315, "Help"},
    {316, "Print"},
    {317, "SysReq"},
    {318, "Break"},
    {319, "Menu"},
    {323, "Mouse0"},
    {324, "Mouse1"},
    {325, "Mouse2"},
    {326, "Mouse3"},
    {327, "Mouse4"},
    {328, "Mouse5"},
    {329, "Mouse6"},
    {330, "JoystickButton0"},
    {331, "JoystickButton1"},
    {332, "JoystickButton2"},
    {333, "JoystickButton3"},
    {334, "JoystickButton4"},
    {335, "JoystickButton5"},
    {336, "JoystickButton6"},
    {337, "JoystickButton7"},
    {338, "JoystickButton8"},
    {339, "JoystickButton9"},
    {340, "JoystickButton10"},
    {341, "JoystickButton11"},
    {342, "JoystickButton12"},
    {343, "JoystickButton13"},
    {344, "JoystickButton14"},
    {345, "JoystickButton15"},
    {346, "JoystickButton16"},
    {347, "JoystickButton17"},
    {348, "JoystickButton18"},
    {349, "JoystickButton19"},
};

// Evaluated at compile time by the assertion below, so a misplaced row stops the build.
constexpr bool CodesStrictlyIncrease() {
  for (std::size_t i = 1; i < std::size(kKeys); ++i) {
    // Using >= rejects duplicate codes as well as misplaced ones; with two rows for one code,
    // KeyName could only ever return the first.
    if (kKeys[i - 1].code >= kKeys[i].code) return false;
  }
  return true;
}
// KeyName's binary search depends on this.
static_assert(CodesStrictlyIncrease(), "key table must be in strictly increasing code order");

// Extra spellings people type into binding files and consoles.
constexpr std::pair<std::string_view, KeyCodeValue> kAliases[] = {
    {"0", Key::Digit0},
    {"1", Key::Digit0 + 1},
    {"2", Key::Digit0 + 2},
    {"3", Key::Digit0 + 3},
    {"4", Key::Digit0 + 4},
    {"5", Key::Digit0 + 5},
    {"6", Key::Digit0 + 6},
    {"7", Key::Digit0 + 7},
    {"8", Key::Digit0 + 8},
    {"9", Key::Digit9},
    {"Enter", Key::Return},
    {"Esc", Key::Escape},
    {"Ctrl", Key::LeftControl},
    {"Control", Key::LeftControl},
    {"Shift", Key::LeftShift},
    {"Alt", Key::LeftAlt},
    {"UpArrow", Key::Up},
    {"DownArrow", Key::Down},
    {"LeftArrow", Key::Left},
    {"RightArrow", Key::Right},
    {"None", Key::None},
};

// ASCII only: key names are ASCII, and the locale must not change what a binding means.
constexpr char LowerAscii(char c) {
  // Characters outside A to Z, including the bytes of non-ASCII text, pass through unchanged.
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// Compares an already lower-case table entry with a name of any case, without allocating:
// negative, zero or positive as `lower` sorts before, equal to or after the lower-cased name.
int CompareIgnoringCase(std::string_view lower, std::string_view name) {
  const std::size_t common = std::min(lower.size(), name.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Unsigned, as std::string orders the table.
    const auto a = static_cast<unsigned char>(lower[i]);
    // Only the caller's name is lowered here; the index entry was lowered when the index was
    // built.
    const auto b = static_cast<unsigned char>(LowerAscii(name[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  // When one text is a prefix of the other, the shorter sorts first: "esc" against "Escape" agrees
  // on three characters and returns -1. This is also how std::string orders them, which the binary
  // search in KeyFromName needs.
  if (lower.size() == name.size()) return 0;
  return lower.size() < name.size() ? -1 : 1;
}

using NameEntry = std::pair<std::string, KeyCodeValue>;

// Canonical names and aliases, lower-cased and sorted for binary search.
const std::vector<NameEntry>& NameIndex() {
  // A local static is initialized once, on the first call, even if several threads arrive
  // together. Later calls only read it.
  static const std::vector<NameEntry> index = [] {
    std::vector<NameEntry> entries;
    entries.reserve(std::size(kKeys) + std::size(kAliases));
    for (const KeyInfo& key : kKeys) entries.emplace_back(ToLowerAscii(key.name), key.code);
    for (const auto& [alias, code] : kAliases) entries.emplace_back(ToLowerAscii(alias), code);
    // Pairs compare by name first, so this is the order that KeyFromName searches.
    std::sort(entries.begin(), entries.end());
    // After sorting, equal names sit side by side, so checking neighbours finds every duplicate. A
    // new alias must therefore differ from all names and aliases even when case is ignored. The
    // check vanishes in builds that define NDEBUG.
    assert(std::adjacent_find(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
             return a.first == b.first;
           }) == entries.end());
    return entries;
  }();
  return index;
}

}  // namespace

const std::vector<KeyInfo>& AllKeys() {
  // Copied from the table once; the returned reference stays valid until the program shuts down.
  static const std::vector<KeyInfo> keys(std::begin(kKeys), std::end(kKeys));
  return keys;
}

std::string_view KeyName(KeyCodeValue code) {
  const auto it = std::lower_bound(std::begin(kKeys), std::end(kKeys), code,
                                   [](const KeyInfo& key, KeyCodeValue c) { return key.code < c; });
  // lower_bound gives the first code not below the one asked for, which may be a different key: 65
  // lands on 91, "LeftBracket", and must yield an empty name. The end check has to come first,
  // because a code above 349 leaves nothing to dereference.
  if (it == std::end(kKeys) || it->code != code) return {};
  // The view points at a string literal, so callers may keep it.
  return it->name;
}

namespace {

// Keys whose canonical name is not what a player would write. The gamepad buttons follow the
// platform's fixed layout (A, B, X, Y, shoulders, Back, Start, stick clicks, Guide, d-pad).
constexpr std::pair<KeyCodeValue, std::string_view> kPlayerLabels[] = {
    {13, "Enter"},
    {48, "0"}, {49, "1"}, {50, "2"}, {51, "3"}, {52, "4"},
    {53, "5"}, {54, "6"}, {55, "7"}, {56, "8"}, {57, "9"},
    {273, "Up Arrow"},
    {274, "Down Arrow"},
    {275, "Right Arrow"},
    {276, "Left Arrow"},
    {300, "Num Lock"},
    {313, "Alt Gr"},
    {323, "Left Mouse Button"},
    {324, "Right Mouse Button"},
    {325, "Middle Mouse Button"},
    {330, "A Button"},
    {331, "B Button"},
    {332, "X Button"},
    {333, "Y Button"},
    {334, "Left Shoulder"},
    {335, "Right Shoulder"},
    {336, "Back"},
    {337, "Start"},
    {338, "Left Stick Click"},
    {339, "Right Stick Click"},
    {340, "Guide"},
    {341, "D-pad Up"},
    {342, "D-pad Down"},
    {343, "D-pad Left"},
    {344, "D-pad Right"},
};

// "LeftControl" -> "Left Ctrl", "PageUp" -> "Page Up", "Keypad7" -> "Keypad 7", "F12" stays.
std::string SpacedWords(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // Only a lower-case letter before the current character allows a break, so "F12" stays whole
    // while "Mouse3" becomes "Mouse 3" and "LeftCurlyBracket" becomes "Left Curly Bracket".
    const bool lowerBefore = i > 0 && name[i - 1] >= 'a' && name[i - 1] <= 'z';
    if (lowerBefore && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) out += ' ';
    out += c;
  }
  const std::string_view control = "Control";
  if (const auto at = out.find(control); at != std::string::npos) out.replace(at, control.size(), "Ctrl");
  // Searching from position 0 makes rfind a prefix test. The 8 is the length of "Joystick", and
  // the prefix holds the spaces added above, so this must follow the loop. "JoystickButton15"
  // becomes "Joystick Button 15" and then "Gamepad Button 15"; buttons 0 to 14 take their labels
  // from kPlayerLabels instead.
  if (out.rfind("Joystick Button ", 0) == 0) out.replace(0, 8, "Gamepad");
  return out;
}

}  // namespace

std::string KeyLabel(KeyCodeValue code) {
  // Handled first because 0 has no row in the key table and would otherwise come out as "0", the
  // same label as the digit key.
  if (code == Key::None) return "None";
  // Checked before the canonical name so that the special label wins: 13 gives "Enter", not
  // "Return".
  for (const auto& [labelled, label] : kPlayerLabels) {
    if (labelled == code) return std::string(label);
  }
  // The result is for display and may not convert back: KeyFromName does not know "Left Ctrl".
  if (const std::string_view name = KeyName(code); !name.empty()) return SpacedWords(name);
  // An unnamed code such as 65 becomes "65".
  return std::to_string(code);
}

std::optional<KeyCodeValue> KeyFromName(std::string_view name) {
  const auto& index = NameIndex();
  // Compares without building a lower-cased copy of the name, so a lookup allocates nothing once
  // the index exists.
  const auto it = std::lower_bound(index.begin(), index.end(), name,
                                   [](const NameEntry& entry, std::string_view n) {
                                     return CompareIgnoringCase(entry.first, n) < 0;
                                   });
  // lower_bound only finds where the name would stand, so equality is checked too. An empty name
  // lands on the first entry, differs from it and gives no code.
  if (it == index.end() || CompareIgnoringCase(it->first, name) != 0) return std::nullopt;
  return it->second;
}

}  // namespace engine
