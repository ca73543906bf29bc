// What the menu shows the player beyond the sound: a refused purchase or unlock on its price,
// help texts that name the keys as bound, and stored options brought back into range when read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/KeyManager.h"
#include "game/core/SaveKeys.h"
#include "game/menus/MenuText.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game::test {
namespace {

namespace Key = engine::Key;
using testing::HasSubstr;

class Feedback : public MenuTest {
 protected:
  // Reads the label's colour as it is at the time of the call, so a test can take it before a
  // refusal and compare again afterwards.
  engine::Colour Colour(std::string_view label) { return world.Get<engine::Text>(label).colour; }
  static engine::Colour Refused() {
    return engine::Colour{kRefusedColour[0], kRefusedColour[1], kRefusedColour[2], kRefusedColour[3]};
  }
};

TEST_F(Feedback, ARefusedDronePurchaseShowsOnThePriceUntilThePlayerBrowsesOn) {
  // Three credits against a price of ten, so the purchase must be refused.
  world.prefs().SetInt(keys::Credits, 3);
  Open();
  menu().ClickedNextDrone();  // the HX4, 10 credits
  // Taken before the first click, because the refusal recolours the label.
  const engine::Colour usual = Colour("Label Cost");
  ASSERT_EQ(Text("Label Cost"), "Unlock: 10 Credits");
  menu().ClickedDroneSelectButton();
  EXPECT_EQ(Text("Label Cost"), "Not enough credits: 10 needed, you have 3");
  EXPECT_EQ(Colour("Label Cost"), Refused());
  EXPECT_TRUE(Showing("Main Panel")) << "nothing else changes";
  EXPECT_EQ(Pref(keys::Credits), 3);
  menu().ClickedDroneSelectButton();  // twice in a row keeps the colour to go back to
  // Browsing on and back ends at the same drone, so both the price and the colour can be compared
  // with what was there before the refusal.
  menu().ClickedNextDrone();
  menu().ClickedPreviousDrone();
  EXPECT_EQ(Text("Label Cost"), "Unlock: 10 Credits");
  EXPECT_EQ(Colour("Label Cost"), usual);
}

TEST_F(Feedback, ARefusedUnlockShowsTheShortfallOnTheSelectButtonForAMoment) {
  // The level costs 100 credits, so 60 leaves a shortfall of 100 - 60 = 40, the number the button
  // must show.
  world.prefs().SetInt(keys::Credits, 60);
  Open();
  menu().SetLevelPanel();
  levels().ClickedNextLevel();
  const engine::Colour usual = Colour("Label Level Select");
  levels().SelectLevel();
  EXPECT_EQ(Text("Label Level Select"), "NEED 40 MORE");
  EXPECT_EQ(Colour("Label Level Select"), Refused());
  // The two steps bracket how long the notice lasts: still there after one second, gone after two.
  // A change of its duration within those limits keeps this test passing.
  world.Run(1.0);
  EXPECT_EQ(Text("Label Level Select"), "NEED 40 MORE");
  world.Run(1.0);
  EXPECT_EQ(Text("Label Level Select"), "100 CREDITS");
  EXPECT_EQ(Colour("Label Level Select"), usual);
  EXPECT_EQ(Pref(keys::Credits), 60);
}

TEST_F(Feedback, TheHelpTextNamesTheKeysAsBoundAfterARebinding) {
  Open();
  menu().SetHelpPanel();
  world.Frame();
  EXPECT_THAT(Text("Help Text"), HasSubstr("Camera: C / Y Button"));
  EXPECT_THAT(Text("Help Text"), HasSubstr("Climb: Space / A Button"));
  EXPECT_THAT(Text("Help Text"), HasSubstr("Descend: Left Ctrl"));
  // A brace left in the text would be a placeholder that no key name replaced.
  EXPECT_THAT(Text("Help Text"), testing::Not(HasSubstr("{")));
  menu().SetKeysPanel();
  // 118 is the character code of a lower-case v, which is shown as a capital "V".
  world.Get<KeyManager>("Main Menu Manager").SetKey("Camera", 118);
  world.Get<KeyManager>("Main Menu Manager").SetKey("ThrustDown", Key::RightShift);
  // A pad button rebound the way the sticks panel's capture stores it.
  world.Get<KeyManager>("Main Menu Manager").SetKey("PadCamera", Key::JoystickButton(4));
  // The help panel is opened anew after the rebinding, so this does not cover a key changed while
  // the help is on screen.
  menu().SetHelpPanel();
  world.Frame();
  EXPECT_THAT(Text("Help Text"), HasSubstr("Camera: V / Left Shoulder"));
  EXPECT_THAT(Text("Help Text"), HasSubstr("Descend: Right Shift"));
  EXPECT_EQ(Text("Label Camera"), "V");
}

// One option stored out of range and what the menu must show for it. An empty shownText selects
// the slider check; otherwise the label is compared and shownValue is ignored.
struct StoredCase {
  const char* key;
  bool isFloat;
  double stored;
  const char* control;  // a slider's or a label's object
  double shownValue;    // a slider's value
  const char* shownText;  // a label's text, when not a slider
};

// MenuTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StoredOptions : public MenuTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredOptions, AreClampedToTheirRangeWhenReadWithALogLineNamingTheKey) {
  const StoredCase& c = GetParam();
  world.prefs().SetInt(keys::CustomMasterVolume, 1);
  if (c.isFloat) {
    world.prefs().SetFloat(c.key, static_cast<float>(c.stored));
  } else {
    world.prefs().SetInt(c.key, static_cast<std::int32_t>(c.stored));
  }
  Open();
  // Both panels are opened in every case, so one body serves controls on either of them.
  menu().SetOptionsPanel();
  menu().SetFOVPanel();
  if (c.shownText[0] != '\0') {
    EXPECT_EQ(Text(c.control), c.shownText);
  } else {
    EXPECT_FLOAT_EQ(world.Get<engine::Slider>(c.control).value, static_cast<float>(c.shownValue));
  }
  EXPECT_TRUE(world.Logged(std::string("stored option ") + c.key)) << c.key;
}

// Values past a limit land on that limit: a chase view of 1e30 becomes 30 and -1e30 becomes -20,
// while a volume of 7 becomes 1. The stored quality numbers don't follow the order of the names:
// the lowest shows MEDIUM, and 1 shows LOW. Cases are named by index because keys repeat and test
// names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredOptions,
    testing::Values(StoredCase{"CustomFOVChase", true, 1e30, "FOV Chase Slider", 30, ""},
                    StoredCase{"CustomFOVChase", true, -1e30, "FOV Chase Value", 0, "-20\u00b0"},
                    StoredCase{"CustomFOVFPV", true, 45, "FOV FPV Slider", 30, ""},
                    StoredCase{"MasterVolume", true, 7, "Options Volume Slider", 1, ""},
                    StoredCase{"MasterVolume", true, -2, "Options Volume Value", 0, "0%"},
                    StoredCase{"GraphicsQuality", false, 9, "Options View Label", 0, "VIEW: HIGH"},
                    StoredCase{"GraphicsQuality", false, -4, "Options View Label", 0, "VIEW: MEDIUM"}),
    [](const testing::TestParamInfo<StoredCase>& c) { return std::to_string(c.index); });

TEST_F(Feedback, StoredOptionsInRangeAreTakenAsTheyAreWithoutALogLine) {
  world.prefs().SetFloat(keys::CustomFOVChase, -12.0f);
  world.prefs().SetInt(keys::GraphicsQuality, 1);
  Open();
  menu().SetFOVPanel();
  EXPECT_FLOAT_EQ(world.Get<engine::Slider>("FOV Chase Slider").value, -12.0f);
  menu().SetOptionsPanel();
  EXPECT_EQ(Text("Options View Label"), "VIEW: LOW");
  // Searched without a key, so a clamping line for any option would fail the test.
  EXPECT_FALSE(world.Logged("stored option"));
}

}  // namespace
}  // namespace game::test
