/*
 * Pins down small shared helpers by example: clock text, integer averages, upper-casing,
 * enumeration values with their names, and composed preference keys. The tests are independent and
 * need no world or scene. The enumeration numbers and key spellings matter beyond the code,
 * because saved preferences and scene files depend on them.
 */
#include "game/core/SharedTypes.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Reflection.h"
#include "game/core/SaveKeys.h"

namespace game {
namespace {

TEST(SharedTypes, ClockShowsMinutesAndTwoDigitSeconds) {
  // Minutes are not split into hours, so 3600 gives "60:00". A negative time carries one sign in
  // front, even when its minutes are 0.
  const std::pair<int, const char*> cases[] = {{300, "5:00"}, {299, "4:59"}, {61, "1:01"},
                                               {60, "1:00"}, {9, "0:09"},    {0, "0:00"},
                                               {95, "1:35"}, {3600, "60:00"}, {-5, "-0:05"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatClock(seconds), text) << seconds;
  // INT_MIN has no positive counterpart in an int, so it cannot simply be negated. Its size,
  // 2147483648, is 35791394 minutes and 8 seconds.
  EXPECT_EQ(FormatClock(INT_MIN), "-35791394:08");
}

TEST(SharedTypes, AveragesTruncateAndADivisorOfZeroGivesZero) {
  EXPECT_EQ(IntegerAverage(37, 1), 37);
  // 59 / 6 is 9.83 and becomes 9. Below zero the cut is also towards zero, so -7 / 2 gives -3 and
  // not -4.
  EXPECT_EQ(IntegerAverage(59, 6), 9);
  EXPECT_EQ(IntegerAverage(10, 0), 0);
  EXPECT_EQ(IntegerAverage(-7, 2), -3);
}

TEST(SharedTypes, UpperCaseRaisesLettersOnly) {
  EXPECT_EQ(UpperCase("LeftControl"), "LEFTCONTROL");
  EXPECT_EQ(UpperCase("View: medium 2"), "VIEW: MEDIUM 2");
  EXPECT_EQ(UpperCase(""), "");
  // These two bytes are one accented letter in UTF-8; changing either of them alone would corrupt
  // it.
  EXPECT_EQ(UpperCase("\xc3\xa9"), "\xc3\xa9") << "bytes beyond ASCII stay as they are";
}

TEST(SharedTypes, EnumerationValuesAreTheStoredNumbers) {
  // Inserting or reordering enumerators would change the meaning of numbers already saved.
  EXPECT_EQ(static_cast<int>(Drone::None), -1);
  EXPECT_EQ(static_cast<int>(Drone::Spectre), 7);
  EXPECT_EQ(static_cast<int>(GameMode::TIMETRIAL), 3);
  EXPECT_EQ(static_cast<int>(Level::Forest), 4);
  EXPECT_EQ(static_cast<int>(GraphicsQuality::LOW), 1);
  EXPECT_EQ(static_cast<int>(GraphicsQuality::HIGH), 2);
}

TEST(SharedTypes, NamesMatchValuesAndSceneFilesUseThem) {
  EXPECT_EQ(DroneName(Drone::Racing_Quad), "Racing_Quad");
  EXPECT_EQ(DroneName(static_cast<Drone>(42)), "");
  EXPECT_EQ(LevelName(Level::Skatepark), "Skatepark");
  EXPECT_EQ(GameModeName(GameMode::CIRCUIT), "CIRCUIT");
  EXPECT_EQ(GraphicsQualityName(GraphicsQuality::MEDIUM), "MEDIUM");
  // Every name the helpers give is the one a scene file may write.
  const engine::EnumInfo* drones = engine::EnumRegistry::Global().Find(typeid(Drone));
  ASSERT_NE(drones, nullptr);
  // Runs from None at -1 to Spectre at 7, so the "no drone" value has to be registered as well.
  for (int v = -1; v <= 7; ++v) {
    EXPECT_EQ(drones->NameOf(v), DroneName(static_cast<Drone>(v)));
  }
  const engine::EnumInfo* levels = engine::EnumRegistry::Global().Find(typeid(Level));
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->ValueOf("Hills"), 2);
}

TEST(SaveKeys, ComposedKeysHaveNoSeparator) {
  // The suffix may be a number or a name and is appended directly: "HasDrone" and 3 give
  // "HasDrone3".
  EXPECT_EQ(keys::Composed(keys::HasDrone, 3), "HasDrone3");
  EXPECT_EQ(keys::Composed(keys::NumGames, 2), "NumGames2");
  EXPECT_EQ(keys::Composed(keys::LevelUnlocked, 0), "LevelUnlocked0");
  EXPECT_EQ(keys::Composed(keys::Key, "PitchForward"), "KeyPitchForward");
  EXPECT_EQ(keys::Composed(keys::CustomKey, "ThrustDown"), "CustomKeyThrustDown");
}

}  // namespace
}  // namespace game
