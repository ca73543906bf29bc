// The sticks panel: its buttons store the tuning at once (and reset it), a stored value out of
// range shows clamped, and the live view moves each stick's two dots as the device value and the
// shaped value say.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/input/KeyCodes.h"
#include "game/core/ControlSettings.h"
#include "game/core/PadButtons.h"
#include "game/menus/options/OptionsPreview.h"
#include "game/menus/options/SticksPanel.h"
#include "tests/game/support/GameTestSupport.h"

namespace game {
namespace {

using test::GameWorld;

// Drives the sticks panel in a real game world and checks three things side by side: what lands in
// the preference store, what the captions say and where the dots sit. Each test starts from a
// fresh world on the sticks panel. Clicks, held axes and keys go in, and results are read back
// from the scene by object name. The preference file is all that passes from one world to the
// next, so a restart shows what was really kept. References taken from a world end with it and
// must be fetched again after a restart.
class Sticks : public testing::Test {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override {
    // The world goes before its file is removed, so nothing still running can write the file again
    // behind the removal.
    world_.reset();
    std::filesystem::remove(prefsFile_);
  }
  void Open() {
    world_ = std::make_unique<GameWorld>(prefsFile_);
    world_->Load("OptionsPreview");
    // One frame must pass first, because the switch to the sticks panel below is made from the
    // options panel.
    world_->Frame();  // the preview starts on the options panel
    world_->Get<OptionsPreview>("Main Menu Manager").SetSticksPanel();
    world_->Run(0.5);
  }
  void Restart() {
    // Without this reset the assignment in Open would build the new world while the old one still
    // lived, leaving two worlds on one preference file.
    world_.reset();
    Open();
  }
  GameWorld& world() { return *world_; }
  engine::PrefStore& prefs() { return world_->prefs(); }
  std::string Text(const char* name) { return world().Get<engine::Text>(name).text; }
  void Click(const char* name) { world().Get<engine::Button>(name).Click(); }
  engine::Vec2 Dot(const char* name) { return world().Get<engine::RectLayout>(name).anchoredPosition; }

  // The process id keeps test programs running side by side apart. Tests in one process share the
  // name, so each relies on TearDown having removed the file to begin from defaults.
  std::string prefsFile_ = testing::TempDir() + "sticks-panel-" + std::to_string(::getpid()) + ".toml";
  std::unique_ptr<GameWorld> world_;
};

TEST_F(Sticks, ButtonsStoreTheChosenAxisTuningAtOnceAndKeepItOverARestart) {
  EXPECT_EQ(Text("Sticks Axis Value"), "THROTTLE");
  Click("Sticks Axis Up");  // YAW
  Click("Sticks Axis Up");  // PITCH
  EXPECT_EQ(Text("Sticks Axis Value"), "PITCH");
  Click("Sticks Invert Button");
  // Each click adds one step of 0.05, so two give the 0.10 expected below. Expo moves by 0.1 and
  // rate by 0.25, from 1.00 to 1.25.
  Click("Sticks DeadZone Up");
  Click("Sticks DeadZone Up");
  Click("Sticks Expo Up");
  Click("Sticks Rate Up");
  Click("Sticks Flight Button");
  Click("Sticks Sticks Button");
  Click("Sticks Throttle Button");
  EXPECT_EQ(prefs().GetInt("ControlInvertPitch"), 1);
  EXPECT_NEAR(prefs().GetFloat("ControlDeadZonePitch"), 0.10f, 1e-6f);
  EXPECT_NEAR(prefs().GetFloat("ControlExpoPitch"), 0.1f, 1e-6f);
  EXPECT_NEAR(prefs().GetFloat("ControlRatePitch"), 1.25f, 1e-6f);
  EXPECT_EQ(prefs().GetInt("ControlInvertRoll"), 0) << "only the chosen axis";
  EXPECT_EQ(prefs().GetInt("ControlFlightAssist"), 1);
  EXPECT_EQ(prefs().GetInt("ControlStickMode"), 1);
  EXPECT_EQ(prefs().GetInt("ControlSpringThrottle"), 1);
  EXPECT_EQ(Text("Sticks Dead Zone Value"), "0.10");
  EXPECT_EQ(Text("Sticks Rate Value"), "x1.25");
  EXPECT_EQ(Text("Sticks Assist Label"), "ACRO");
  EXPECT_EQ(Text("Sticks Mode Label"), "THROTTLE RIGHT");

  Restart();
  // The axes run in a ring of THROTTLE, YAW, PITCH, ROLL, and a new world begins at THROTTLE
  // again: the chosen axis is not kept, only its tuning.
  Click("Sticks Axis Down");  // from THROTTLE back round to ROLL
  Click("Sticks Axis Down");  // PITCH
  EXPECT_EQ(Text("Sticks Invert Label"), "INVERTED");
  EXPECT_EQ(Text("Sticks Expo Value"), "0.10");
  EXPECT_EQ(Text("Sticks Assist Label"), "ACRO");

  Click("Sticks Reset Button");
  // HasKey tells an erased key from one stored as 0. Reset has to erase, so that the captions
  // below come from the defaults.
  EXPECT_FALSE(prefs().HasKey("ControlInvertPitch"));
  EXPECT_FALSE(prefs().HasKey("ControlFlightAssist"));
  EXPECT_EQ(Text("Sticks Invert Label"), "NORMAL");
  EXPECT_EQ(Text("Sticks Rate Value"), "x1.00");
  EXPECT_EQ(Text("Sticks Assist Label"), "SELF-LEVEL");
  EXPECT_EQ(Text("Sticks Mode Label"), "THROTTLE LEFT");
}

TEST_F(Sticks, StepsStopAtTheEndsOfTheirRanges) {
  // More clicks than the range has steps: from 1.00 up to 8.00 in steps of 0.25 takes 28, so the
  // remaining ones push against the end and must change nothing.
  for (int i = 0; i < 40; ++i) Click("Sticks Rate Up");
  EXPECT_FLOAT_EQ(prefs().GetFloat("ControlRateThrottle"), kRateMax);
  for (int i = 0; i < 40; ++i) Click("Sticks Rate Down");
  EXPECT_FLOAT_EQ(prefs().GetFloat("ControlRateThrottle"), kRateMin);
  for (int i = 0; i < 20; ++i) Click("Sticks DeadZone Up");
  EXPECT_FLOAT_EQ(prefs().GetFloat("ControlDeadZoneThrottle"), kDeadZoneMax);
  // Expo begins at 0, so a single step down already meets the lower end.
  Click("Sticks Expo Down");
  EXPECT_FLOAT_EQ(prefs().GetFloat("ControlExpoThrottle"), 0.0f);
}

TEST_F(Sticks, AStoredValueOutOfRangeShowsClampedWithALogLine) {
  // Written straight to the store, past the buttons and their limits, as a hand-edited file might
  // hold it. The restart makes the panel read it afresh.
  prefs().SetFloat("ControlRateThrottle", 100.0f);
  prefs().SetFloat("ControlDeadZoneThrottle", -1.0f);
  Restart();
  EXPECT_EQ(Text("Sticks Rate Value"), "x8.00");
  EXPECT_EQ(Text("Sticks Dead Zone Value"), "0.00");
  EXPECT_TRUE(world().Logged("stored option ControlRateThrottle"));
}

TEST_F(Sticks, TheLiveViewShowsEachStickBeforeAndAfterItsShaping) {
  // Left stick: yaw across with a 0.2 dead zone, throttle along with full expo.
  prefs().SetFloat("ControlDeadZoneYaw", 0.2f);
  prefs().SetFloat("ControlExpoThrottle", 1.0f);
  prefs().SetInt("ControlInvertRoll", 1);
  Restart();
  // The distance in the layout that a dot moves at full deflection, so each expected position is
  // an axis value times this.
  const float travel = world().Get<SticksPanel>("Sticks Panel").stickTravel;
  world().HoldAxis("Horizontal", 0.6f);
  world().HoldAxis("Vertical", 0.6f);
  world().HoldAxis("RightHorizontal", 0.4f);
  world().HoldAxis("Right Trigger", 0.25f);
  world().Frames(2);
  EXPECT_NEAR(Dot("Sticks Left Raw Dot").x, 0.6f * travel, 1e-3f);
  EXPECT_NEAR(Dot("Sticks Left Raw Dot").y, 0.6f * travel, 1e-3f);
  // The dead zone is cut off and the rest stretched back to the full range: (0.6 - 0.2) / (1 -
  // 0.2) = 0.5.
  EXPECT_NEAR(Dot("Sticks Left Shaped Dot").x, 0.5f * travel, 1e-3f);
  // Full expo leaves the pure cube: 0.6 * 0.6 * 0.6 = 0.216, which the caption below rounds to
  // +0.22.
  EXPECT_NEAR(Dot("Sticks Left Shaped Dot").y, 0.216f * travel, 1e-3f);
  EXPECT_NEAR(Dot("Sticks Right Shaped Dot").x, -0.4f * travel, 1e-3f) << "roll inverted";
  EXPECT_EQ(Text("Sticks Left Numbers"), "YAW +0.60 > +0.50\nTHROTTLE +0.60 > +0.22");
  EXPECT_EQ(Text("Sticks Right Numbers"), "ROLL +0.40 > -0.40\nPITCH +0.00 > +0.00");
  EXPECT_EQ(Text("Sticks Right Trigger Value"), "0.25");
  const auto& fill = world().Get<engine::RectLayout>("Sticks Right Trigger Fill");
  // The bar is filled by moving its right anchor, so the trigger's value is directly the filled
  // share of the width.
  EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.25f);

  // Throttle on the right: the left stick's travel is now pitch (no expo), the right's throttle.
  world().Get<SticksPanel>("Sticks Panel").ToggleStickMode();
  world().Frames(1);
  // Tuning belongs to the axis and not to the stick. The left stick now steers pitch, which has
  // neither dead zone nor expo, so 0.6 passes unchanged while throttle takes its expo to the right
  // stick.
  EXPECT_NEAR(Dot("Sticks Left Shaped Dot").y, 0.6f * travel, 1e-3f);
  EXPECT_EQ(Text("Sticks Right Numbers"), "ROLL +0.40 > -0.40\nTHROTTLE +0.00 > +0.00");
}

TEST_F(Sticks, TheSelectedAxisIsReadFromTheNextStickOrTriggerPushedPastHalfway) {
  auto& panel = world().Get<SticksPanel>("Sticks Panel");
  panel.NextAxis();  // yaw
  Click("Sticks Source Button");
  EXPECT_EQ(Text("Sticks Source Label"), "MOVE A STICK OR TRIGGER");
  // A drifting stick and a brushed trigger are not a choice.
  world().HoldAxis("Horizontal", 0.3f);
  // Both values stay under one half, so capture must go on waiting although two inputs are away
  // from rest.
  world().HoldAxis("Left Trigger", 0.45f);
  world().Frames(3);
  EXPECT_TRUE(panel.capturingSource);
  world().HoldAxis("Left Trigger", 0.8f);
  world().Frames(2);
  EXPECT_FALSE(panel.capturingSource);
  EXPECT_EQ(Text("Sticks Source Label"), "LEFT TRIGGER");
  EXPECT_EQ(prefs().GetInt("ControlSourceYaw"), static_cast<int>(StickSource::LeftTrigger));
  // Source 0 stands for AUTO, where the stick mode decides which input feeds the axis.
  EXPECT_EQ(prefs().GetInt("ControlSourceThrottle"), 0) << "only the selected axis";

  // Kept over a restart; pressed twice, the axis goes back to the stick mode's choice.
  Restart();
  // The panel is fetched anew, since the reference above belonged to the world that Restart
  // destroyed. The selection is back at throttle, so one step leads to yaw.
  world().Get<SticksPanel>("Sticks Panel").NextAxis();
  world().Frames(1);
  EXPECT_EQ(Text("Sticks Source Label"), "LEFT TRIGGER");
  // The first click starts a capture; the second, coming while it still waits, ends it and stores
  // 0 for AUTO.
  Click("Sticks Source Button");
  Click("Sticks Source Button");
  EXPECT_EQ(Text("Sticks Source Label"), "AUTO");
  EXPECT_EQ(prefs().GetInt("ControlSourceYaw"), 0);
}

TEST_F(Sticks, PadButtonsAreCapturedLikeKeysShownAsAPlayerWritesThemAndReset) {
  EXPECT_EQ(Text("Label PadThrustUp"), "THRUST\nA Button");
  EXPECT_EQ(Text("Label PadCamera"), "CAMERA\nY Button");
  Click("Rebind PadHover");
  world().Frame();
  EXPECT_EQ(Text("Label PadHover"), "HOVER\npress a button");
  world().KeyDown(engine::Key::JoystickButton(5));
  world().Frames(2);
  // A rebinding takes two keys: this flag marks the action as changed, and KeyPadHover holds the
  // button's code.
  EXPECT_EQ(prefs().GetInt("CustomKeyPadHover"), 1);
  EXPECT_EQ(prefs().GetInt("KeyPadHover"), engine::Key::JoystickButton(5));
  EXPECT_EQ(Text("Label PadHover"), "HOVER\nRight Shoulder");
  EXPECT_EQ(GetPadButton(prefs(), "PadHover"), engine::Key::JoystickButton(5));
  EXPECT_EQ(GetPadButton(prefs(), "PadThrustUp"), engine::Key::JoystickButton(0)) << "the others keep theirs";
  // The same button that clears the axis tuning also clears the pad bindings, so hover falls back
  // to its default, X.
  Click("Sticks Reset Button");
  world().Frame();
  EXPECT_FALSE(prefs().HasKey("CustomKeyPadHover"));
  EXPECT_EQ(Text("Label PadHover"), "HOVER\nX Button");
}

TEST(StickCaptions, NameTheMappingAndTheValues) {
  EXPECT_EQ(TuningNumberCaption(0.05f), "0.05");
  EXPECT_EQ(RateCaption(2.5f), "x2.50");
  EXPECT_EQ(StickModeCaption(StickMode::ThrottleRight), "THROTTLE RIGHT");
  EXPECT_EQ(FlightAssistCaption(FlightAssist::Acro), "ACRO");
  // The second argument picks the stick: false for the left, true for the right. Changing the mode
  // swaps throttle and pitch between the vertical directions, while roll stays across the right
  // stick.
  EXPECT_EQ(AxesOfStick(StickMode::ThrottleLeft, false).vertical, ControlAxis::Throttle);
  EXPECT_EQ(AxesOfStick(StickMode::ThrottleLeft, true).vertical, ControlAxis::Pitch);
  EXPECT_EQ(AxesOfStick(StickMode::ThrottleRight, false).vertical, ControlAxis::Pitch);
  EXPECT_EQ(AxesOfStick(StickMode::ThrottleRight, true).vertical, ControlAxis::Throttle);
  EXPECT_EQ(AxesOfStick(StickMode::ThrottleRight, true).horizontal, ControlAxis::Roll);
}

}  // namespace
}  // namespace game
