/*
 * Pins the key table from three sides: fixed pairs of code and name, the constants in the header,
 * and the exact runs of codes that AllKeys lists. The other tests cover the lookups between codes,
 * names and labels. KeyName and KeyFromName must undo each other for the names in the table, while
 * aliases lead only from a name to a code. KeyLabel gives the wording meant for players and
 * answers even for codes without a key. Adding, moving or renaming a key therefore means changing
 * the lists here as well.
 */
#include "engine/input/KeyCodes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// The name is a view of a string literal, so entries can be copied without caring about its
// lifetime.
struct NamedCode {
  KeyCodeValue code;
  std::string_view name;
};

// Codes stored in players' save files; these must never move.
constexpr NamedCode kSavedCodes[] = {
    {27, "Escape"},           {32, "Space"},           {97, "A"},
    {99, "C"},                {100, "D"},              {101, "E"},
    {104, "H"},               {113, "Q"},              {115, "S"},
    {119, "W"},               {304, "LeftShift"},      {306, "LeftControl"},
    {319, "Menu"},            {330, "JoystickButton0"}, {332, "JoystickButton2"},
    {333, "JoystickButton3"}, {337, "JoystickButton7"}, {338, "JoystickButton8"},
};

// The rest of the layout, sampled at the ends of each run and at keys that are easy to misplace.
constexpr NamedCode kLayoutSamples[] = {
    {8, "Backspace"},       {9, "Tab"},           {12, "Clear"},
    {13, "Return"},         {19, "Pause"},        {33, "Exclaim"},
    {39, "Quote"},          {47, "Slash"},        {48, "Digit0"},
    {57, "Digit9"},         {58, "Colon"},        {64, "At"},
    {91, "LeftBracket"},    {96, "BackQuote"},    {122, "Z"},
    {123, "LeftCurlyBracket"}, {126, "Tilde"},    {127, "Delete"},
    {256, "Keypad0"},       {265, "Keypad9"},     {266, "KeypadPeriod"},
    {271, "KeypadEnter"},   {272, "KeypadEquals"}, {273, "Up"},
    {274, "Down"},          {275, "Right"},       {276, "Left"},
    {277, "Insert"},        {281, "PageDown"},    {282, "F1"},
    {290, "F9"},            {296, "F15"},         {300, "Numlock"},
    {303, "RightShift"},    {305, "RightControl"}, {307, "RightAlt"},
    {308, "LeftAlt"},       {311, "LeftSuper"},   {312, "RightSuper"},
    {313, "AltGr"},         {315, "Help"},        {318, "Break"},
    {323, "Mouse0"},        {329, "Mouse6"},      {349, "JoystickButton19"},
};

TEST(KeyCodes, FixedCodesHaveTheirNames) {
  // Saved codes and layout samples go through the same checks. They are kept apart above only
  // because the saved ones must not change.
  std::vector<NamedCode> cases(std::begin(kSavedCodes), std::end(kSavedCodes));
  cases.insert(cases.end(), std::begin(kLayoutSamples), std::end(kLayoutSamples));
  for (const NamedCode& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // Both directions are needed: a name attached to two codes could pass the first check and fail
    // the second.
    EXPECT_EQ(KeyName(c.code), c.name);
    EXPECT_EQ(KeyFromName(c.name), c.code);
  }
}

TEST(KeyCodes, HeaderConstantsAgreeWithTable) {
  const std::pair<KeyCodeValue, std::string_view> constants[] = {
      {Key::Backspace, "Backspace"},
      {Key::Tab, "Tab"},
      {Key::Return, "Return"},
      {Key::Pause, "Pause"},
      {Key::Escape, "Escape"},
      {Key::Space, "Space"},
      {Key::Digit0, "Digit0"},
      {Key::Digit1, "Digit1"},
      {Key::Digit9, "Digit9"},
      {Key::A, "A"},
      {Key::C, "C"},
      {Key::D, "D"},
      {Key::E, "E"},
      {Key::F, "F"},
      {Key::H, "H"},
      {Key::Q, "Q"},
      {Key::S, "S"},
      {Key::W, "W"},
      {Key::Z, "Z"},
      {Key::Delete, "Delete"},
      {Key::Up, "Up"},
      {Key::Down, "Down"},
      {Key::Right, "Right"},
      {Key::Left, "Left"},
      {Key::F1, "F1"},
      {Key::F9, "F9"},
      {Key::F11, "F11"},
      {Key::F12, "F12"},
      {Key::RightShift, "RightShift"},
      {Key::LeftShift, "LeftShift"},
      {Key::RightControl, "RightControl"},
      {Key::LeftControl, "LeftControl"},
      {Key::RightAlt, "RightAlt"},
      {Key::LeftAlt, "LeftAlt"},
      {Key::Menu, "Menu"},
      {Key::Mouse0, "Mouse0"},
      {Key::JoystickButton0, "JoystickButton0"},
      {Key::JoystickButton19, "JoystickButton19"},
      {Key::JoystickButton(7), "JoystickButton7"},
  };
  // The code comes from the header and the name from the table, so a constant that has drifted
  // from the table shows up under another key's name.
  for (const auto& [code, name] : constants) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(KeyName(code), name);
  }
  // None lies outside the listed runs, whose lowest code is 8, so it can't collide with a key.
  EXPECT_EQ(Key::None, 0);
  EXPECT_EQ(KeyName(Key::None), "");
}

// The named codes are exactly these runs; a gap or a stray entry shows up here.
TEST(KeyCodes, AllKeysCoversExactlyTheLayoutInCodeOrder) {
  // Both ends of a run are included: {12, 13} stands for two codes and {19, 19} for one. Together
  // the ten runs make 163 keys.
  const std::pair<KeyCodeValue, KeyCodeValue> runs[] = {
      {8, 9},     {12, 13},   {19, 19},   {27, 27},   {32, 64},
      {91, 127},  {256, 296}, {300, 313}, {315, 319}, {323, 349},
  };
  std::vector<KeyCodeValue> expected;
  for (const auto& [first, last] : runs) {
    for (KeyCodeValue code = first; code <= last; ++code) expected.push_back(code);
  }

  std::vector<KeyCodeValue> codes;
  // Lookup by name ignores case, so two names that differ only in case would be ambiguous; they
  // are compared in lower case for that reason.
  std::set<std::string> lowerNames;
  for (const KeyInfo& key : AllKeys()) {
    codes.push_back(key.code);
    EXPECT_FALSE(key.name.empty()) << key.code;
    std::string lower(key.name);
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, so it goes through unsigned char first.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(lowerNames.insert(lower).second) << "name used twice: " << key.name;
  }
  // Comparing whole vectors also checks the order and the length, so a key listed twice or out of
  // place fails as well.
  EXPECT_EQ(codes, expected);
}

TEST(KeyCodes, EveryKeyRoundTripsThroughItsNameInAnyCase) {
  for (const KeyInfo& key : AllKeys()) {
    SCOPED_TRACE(std::string(key.name));
    std::string lower(key.name);
    std::string upper(key.name);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::optional<KeyCodeValue> code = KeyFromName(key.name);
    // This has to be an ASSERT, because the next line dereferences the optional, which is
    // undefined when it is empty.
    ASSERT_EQ(code, key.code);
    EXPECT_EQ(KeyName(*code), key.name);
    EXPECT_EQ(KeyFromName(lower), key.code);
    EXPECT_EQ(KeyFromName(upper), key.code);
  }
}

TEST(KeyCodes, NamesAreCaseInsensitiveAndAcceptAliases) {
  // Single digits stand for the digit keys, which have consecutive codes: "5" gives 48 + 5 = 53.
  // Ctrl, Shift and Alt without a side mean the left key. "None" is a known name with code 0,
  // which is different from the nullopt an unknown name gives.
  const std::pair<std::string_view, KeyCodeValue> cases[] = {
      {"f9", Key::F9},
      {"F9", Key::F9},
      {"leftcontrol", Key::LeftControl},
      {"LEFTCONTROL", Key::LeftControl},
      {"joystickbutton0", Key::JoystickButton0},
      {"w", Key::W},
      {"0", Key::Digit0},
      {"5", Key::Digit0 + 5},
      {"9", Key::Digit9},
      {"Enter", Key::Return},
      {"enter", Key::Return},
      {"Esc", Key::Escape},
      {"Ctrl", Key::LeftControl},
      {"control", Key::LeftControl},
      {"Shift", Key::LeftShift},
      {"Alt", Key::LeftAlt},
      {"UpArrow", Key::Up},
      {"downarrow", Key::Down},
      {"LeftArrow", Key::Left},
      {"RIGHTARROW", Key::Right},
      {"None", Key::None},
      {"none", Key::None},
  };
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(KeyFromName(name), code);
  }
}

TEST(KeyCodes, UnknownNamesGiveNothing) {
  // These are near misses: numbers one past the end of a run such as F16 or Mouse7, bare stems
  // such as "Digit", names with a letter too many, and names with spaces, a line break or a
  // hyphen. Nothing is trimmed or skipped before the comparison, and "10" is not taken for a
  // digit.
  const std::string_view cases[] = {
      "",          "F16",     "JoystickButton20", "Mouse7",       "Keypad10", "Digit",
      " A",        "A ",      "LeftControl\n",    "LeftControll", "AA",       "10",
      "\xc3\x84",  "Left-Control", "Joystick Button 0", "Mouse",
  };
  for (std::string_view name : cases) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(KeyFromName(name), std::nullopt);
  }
  // A name with an embedded NUL must not match its prefix.
  EXPECT_EQ(KeyFromName(std::string_view("A\0", 2)), std::nullopt);
}

TEST(KeyCodes, LabelsNameEveryCode) {
  // Labels may differ from names: 330 is JoystickButton0 in the table but "A Button" here.
  // Numbered ones count from the start of their run, so 345 - 330 gives "Gamepad Button 15" and
  // 327 - 323 gives "Mouse 4". A code without a key is written as its decimal number, negative
  // ones included.
  const std::pair<KeyCodeValue, std::string_view> cases[] = {
      {0, "None"},          {306, "Left Ctrl"},        {304, "Left Shift"},
      {305, "Right Ctrl"},  {97, "A"},                 {293, "F12"},
      {280, "Page Up"},     {263, "Keypad 7"},         {271, "Keypad Enter"},
      {13, "Enter"},        {50, "2"},                 {274, "Down Arrow"},
      {330, "A Button"},    {333, "Y Button"},         {337, "Start"},
      {338, "Left Stick Click"}, {345, "Gamepad Button 15"}, {323, "Left Mouse Button"},
      {327, "Mouse 4"},     {301, "Caps Lock"},        {32, "Space"},
      {1, "1"},             {128, "128"},              {314, "314"},
      {350, "350"},         {-7, "-7"},
  };
  for (const auto& [code, label] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(KeyLabel(code), label);
  }
  // Most of these lie right beside a run: 128 follows 127, 255 precedes 256, 297 follows 296, and
  // 314 is the gap between two runs. An error of one at either end would show here.
  for (KeyCodeValue unnamed : {-1, 1, 128, 255, 297, 314, 320, 350}) {
    EXPECT_EQ(KeyName(unnamed), "") << unnamed;
  }
}

TEST(KeyCodes, EveryNamedKeyHasAPlayerLabelWithoutRunTogetherWords) {
  for (const KeyInfo& key : AllKeys()) {
    SCOPED_TRACE(key.name);
    const std::string label = KeyLabel(key.code);
    // An empty label would otherwise slip through, since the loop below starts at the second
    // character and would never run.
    ASSERT_FALSE(label.empty());
    for (std::size_t i = 1; i < label.size(); ++i) {
      // A small letter followed directly by a capital marks two words run together, as the t and S
      // in "LeftShift". "Left Shift" passes because a space stands between them.
      const bool runTogether = label[i - 1] >= 'a' && label[i - 1] <= 'z' && label[i] >= 'A' &&
                               label[i] <= 'Z';
      EXPECT_FALSE(runTogether) << label;
    }
    // These words belong to the table's names. Finding one in a label would mean that the name had
    // been passed on to players, where "Left Ctrl" or "A Button" is expected.
    EXPECT_EQ(label.find("Control"), std::string::npos) << label;
    EXPECT_EQ(label.find("Joystick"), std::string::npos) << label;
  }
}

}  // namespace
}  // namespace engine
