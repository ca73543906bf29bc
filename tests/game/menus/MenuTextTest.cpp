// The hangar's and the level panel's texts, and which rating addresses may be opened.

#include <gtest/gtest.h>

#include "game/core/DroneInfo.h"
#include "game/menus/MenuText.h"

namespace game {
namespace {

TEST(MenuText, NumbersAreShownInGeneralFormWithoutTrailingZeros) {
  // Seven significant digits are kept, so 0.1234567891 rounds to 0.1234568. 1234567 still fits as
  // plain digits, while 12345678 has eight and turns to exponent form.
  const std::pair<float, const char*> cases[] = {
      {35.0f, "35"}, {2.5f, "2.5"}, {0.1234567891f, "0.1234568"}, {1234567.0f, "1234567"}, {12345678.0f, "1.234568e+07"},
      {-7.5f, "-7.5"}, {0.0f, "0"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(GeneralNumber(value), text) << value;
}

TEST(MenuText, TheFiguresOfADroneShowItsRatesAndHoverAsAWord) {
  EXPECT_EQ(DroneFigures(DroneInfo::GetDroneInfo(Drone::Electrix)),
            "Speed: 45\nPitch: 75\nYaw: 100\nRoll: 50\nHover: True");
  // The fractions show that each rate is printed as it is, and 1.0 shows that a whole number loses
  // its point. The 200 and the 3 must not turn up in the figures text.
  DroneInfo odd(Drone::HX4, "HX4", 12.25f, 0.5f, 1.0f, 100.75f, 200.0f, false, {0, 0, 0}, 3);
  EXPECT_EQ(DroneFigures(odd), "Speed: 12.25\nPitch: 0.5\nYaw: 1\nRoll: 100.75\nHover: False");
  EXPECT_EQ(DroneCeiling(DroneInfo::GetDroneInfo(Drone::Spectre)), "Ceiling: 300");
}

TEST(MenuText, NamesReplaceEveryUnderscoreWithABlank) {
  EXPECT_EQ(DroneDisplayName(Drone::Racing_Quad), "Racing Quad");
  EXPECT_EQ(DroneDisplayName(Drone::Micro_CX), "Micro CX");
  EXPECT_EQ(DroneDisplayName(Drone::HX4), "HX4");
}

TEST(MenuText, CaptionsAndCreditLines) {
  EXPECT_EQ(UnlockPrice(1000), "Unlock: 1000 Credits");
  EXPECT_EQ(CreditsLine(0), "Credits: 0");
  EXPECT_EQ(LevelCreditsLine(-3), "CREDITS: -3");
  // The same price is passed both times: an unlocked level ignores it, a locked one shows it
  // instead of SELECT.
  EXPECT_EQ(LevelSelectCaption(true, 100), "SELECT");
  EXPECT_EQ(LevelSelectCaption(false, 100), "100 CREDITS");
}

TEST(MenuText, OnlyWebPagesCountAsRatingAddresses) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/rate", true}, {"http://example.com", true}, {"HTTPS://Example.com/x?y=1", true},
      {"https://", false}, {"https:///path", false}, {"ftp://example.com", false}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false}, {"example.com", false}, {"", false}, {"https://exa mple.com", false},
      {"https://example.com/\n", false}, {" https://example.com", false}};
  for (const auto& [address, web] : cases) EXPECT_EQ(IsWebAddress(address), web) << address;
}

}  // namespace
}  // namespace game
