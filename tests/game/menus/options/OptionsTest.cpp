// The options: the master-volume rule, the quality level and the view distance, the field-of-view
// offsets, when the touch controls show, all stored and brought back on the next start (by the options in the menu and by the
// flight cameras), and the panels' controls working by touch, mouse, keyboard and gamepad.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Asset.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCodes.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/KeyManager.h"
#include "game/core/SaveKeys.h"
#include "game/flight/ChaseCam.h"
#include "game/gameplay/TouchControls.h"
#include "game/menus/options/OptionsManager.h"
#include "tests/game/support/GameTestSupport.h"

namespace game {
namespace {

using engine::Key::JoystickButton0;
using test::GameWorld;

// Reads the level back from the mixer asset itself, so the tests check what was applied and not
// only what was stored. The 1000 it starts from is far from every expected level, so a failed read
// cannot pass for a real one.
float MixerDecibels(GameWorld& world) {
  std::string error;
  auto mixer = world.engine().world().services().assets->Load<engine::AudioMixer>("Master", error);
  float db = 1000.0f;
  if (!mixer || !mixer->GetFloat("MasterVolume", db)) ADD_FAILURE() << "no Master mixer level: " << error;
  return db;
}

TEST(MasterVolume, SliderValuesTurnIntoDecibels) {
  // Above zero the expected values follow 30 x log10(value): 0.5 gives 30 x -0.30103 = -9.0309 and
  // 0.1 gives -30. Zero has no logarithm and is fixed at -80. That figure is not a lower limit for
  // the rest, since 0.001 comes out at -90.
  struct Case {
    float value, decibels;
  } cases[] = {{0.0f, -80.0f}, {1.0f, 0.0f}, {0.5f, -9.0309f}, {0.1f, -30.0f}, {0.001f, -90.0f}};
  for (const Case& c : cases) EXPECT_NEAR(MasterVolumeDecibels(c.value), c.decibels, 1e-3f) << c.value;
}

TEST(OptionsCaptions, ShowNamesInUpperCaseAndOffsetsWithTheirSign) {
  EXPECT_EQ(QualityCaption("Medium"), "GFX: MEDIUM");
  EXPECT_EQ(QualityCaption("Very Low"), "GFX: VERY LOW");
  EXPECT_EQ(ViewDistanceCaption(1), "VIEW: LOW");
  EXPECT_EQ(ViewDistanceCaption(2), "VIEW: HIGH");
  // 7 is not one of the stored choices; anything other than 1 or 2 is expected to read as MEDIUM,
  // as 0 does.
  EXPECT_EQ(ViewDistanceCaption(7), "VIEW: MEDIUM");
  EXPECT_EQ(FieldOfViewCaption(12.0f), "+12\u00b0");
  EXPECT_EQ(FieldOfViewCaption(-6.0f), "-6\u00b0");
  EXPECT_EQ(FieldOfViewCaption(0.0f), "0\u00b0");
}

// Fixture that runs the options scene on a prefs file of its own, so a test can end the program
// and start it again to see what was really saved. Every test begins with the scene open and the
// card at rest.
class Options : public testing::Test {
 protected:
  void SetUp() override { Open(); }

  void Open() {
    world_ = std::make_unique<GameWorld>(prefsFile_);
    world_->Load("OptionsPreview");
    world_->Run(1.0);  // the card has slid into place
  }
  // Ends this run (the store goes to its file) and starts the program again on the same file.
  void Restart() {
    // The old world must go before the new one is made. Assigning over it would construct the new
    // world first, and that one would read the file before the old store had been written to it.
    world_.reset();
    Open();
  }

  // Refers to the current run only. Restart destroys that world, so references to its buttons,
  // sliders or prefs must be fetched again afterwards.
  GameWorld& world() { return *world_; }
  // A key pressed for a frame and let go; `settle` frames after it for the selection to move.
  void Press(engine::KeyCodeValue key, int settle = 1) {
    world().KeyDown(key);
    world().Frame();
    world().KeyUp(key);
    world().Frames(settle);
  }
  OptionsManager& options() { return world().Get<OptionsManager>("Main Menu Manager"); }
  engine::Renderer& renderer() { return *world().engine().world().services().renderer; }
  std::string Text(std::string_view object) { return world().Get<engine::Text>(object).text; }
  engine::Slider& Slider(std::string_view object) { return world().Get<engine::Slider>(object); }
  engine::PrefStore& prefs() { return world().prefs(); }
  engine::EventSystem& events() { return *engine::EventSystem::Find(world().engine().world()); }
  engine::Vec2 Centre(std::string_view object) {
    return world().Get<engine::RectLayout>(object).worldRect().centre();
  }

  // The process id and the test's name keep tests running side by side out of each other's files,
  // and clearing the folder first drops anything an earlier run with the same id left behind.
  std::filesystem::path folder_ = [] {
    auto f = std::filesystem::temp_directory_path() /
             ("drone-options-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(f);
    std::filesystem::create_directories(f);
    return f;
  }();
  // Built from folder_, so it has to stay declared after it: members are initialised in
  // declaration order.
  std::filesystem::path prefsFile_ = folder_ / "prefs.toml";
  std::unique_ptr<GameWorld> world_;

  void TearDown() override {
    // The world goes first because its store is written to the prefs file as it ends; the folder
    // can only be removed for good after that.
    world_.reset();
    std::filesystem::remove_all(folder_);
  }
};

TEST_F(Options, WithNothingStoredTheControlsShowTheirStartingValues) {
  EXPECT_EQ(Slider("Options Volume Slider").value, 0.5f);
  EXPECT_EQ(Text("Options Volume Value"), "50%");
  EXPECT_EQ(Text("Options Quality Label"), "GFX: MEDIUM") << "the project's default level";
  EXPECT_EQ(Text("Options View Label"), "VIEW: MEDIUM");
  // The field-of-view panel is not opened here, so its sliders are filled by a direct call before
  // they are read.
  world().Get<OptionsManager>("Main Menu Manager").UpdateFOVSliders();
  EXPECT_EQ(Slider("FOV Chase Slider").value, 0.0f);
  EXPECT_EQ(Slider("FOV FPV Slider").value, 0.0f);
  // Filling a slider must not count as the player's choice; otherwise a default would be saved and
  // marked as custom merely by being shown.
  EXPECT_FALSE(prefs().HasKey(keys::CustomMasterVolume)) << "showing a value stores nothing";
  EXPECT_FALSE(prefs().HasKey(keys::CustomQuality));
}

TEST_F(Options, ToggleQualityStepsThroughTheLevelsAndWraps) {
  const int count = static_cast<int>(renderer().qualityNames().size());
  ASSERT_GE(count, 3);
  // Sets the renderer directly and stores nothing, so the toggle has to step from the level in
  // force. From the last level the next is 0, and CustomQuality becomes 1 to mark that a choice
  // was made.
  renderer().SetQualityLevel(count - 1);
  options().ToggleQuality();
  EXPECT_EQ(prefs().GetInt(keys::CustomQuality), 1);
  EXPECT_EQ(prefs().GetInt(keys::QualityLevel), 0) << "from the last level back to the first";
  EXPECT_EQ(renderer().qualityLevel(), 0);
  options().ToggleQuality();
  EXPECT_EQ(prefs().GetInt(keys::QualityLevel), 1);
  EXPECT_EQ(Text("Options Quality Label"), QualityCaption(renderer().qualityNames()[1]));
}

TEST_F(Options, PostProcessingRunsOnlyAboveTheSecondLevel) {
  auto* volume = world().Object("Main Camera").GetComponent<engine::PostProcessVolume>();
  ASSERT_NE(volume, nullptr);
  for (int level = 0; level < static_cast<int>(renderer().qualityNames().size()); ++level) {
    // The flag and the level are written together, as a toggle leaves them, so that UpdateQuality
    // takes the stored level. Levels 0 and 1 run without post-processing, and it is on from 2
    // upwards.
    prefs().SetInt(keys::CustomQuality, 1);
    prefs().SetInt(keys::QualityLevel, level);
    options().UpdateQuality();
    EXPECT_EQ(volume->enabled(), level > 1) << "level " << level;
  }
}

TEST_F(Options, TheViewDistanceStepsLowHighMediumFromEveryLoad) {
  // 2 is HIGH. If the first click stepped on from the stored choice it would give 0, MEDIUM; the
  // expected 1 shows that the cycle starts afresh with each load.
  prefs().SetInt(keys::GraphicsQuality, 2);
  Restart();
  int stored[3];
  for (int& s : stored) {
    options().ClickedGraphicsQuality();
    s = prefs().GetInt(keys::GraphicsQuality);
  }
  EXPECT_EQ(stored[0], 1) << "the first click after a load is always LOW";
  EXPECT_EQ(stored[1], 2);
  EXPECT_EQ(stored[2], 0);
  EXPECT_EQ(Text("Options View Label"), "VIEW: MEDIUM");
}

TEST_F(Options, TheVolumeSliderSetsTheMixerInDecibels) {
  // Setting the value runs the slider's whole change path: the mixer level, the custom flag and
  // the stored value all follow from this one call.
  Slider("Options Volume Slider").SetValue(0.0f);
  EXPECT_FLOAT_EQ(MixerDecibels(world()), -80.0f);
  EXPECT_EQ(prefs().GetInt(keys::CustomMasterVolume), 1);
  EXPECT_EQ(prefs().GetFloat(keys::MasterVolume), 0.0f);
  Slider("Options Volume Slider").SetValue(1.0f);
  EXPECT_FLOAT_EQ(MixerDecibels(world()), 0.0f);
  EXPECT_EQ(Text("Options Volume Value"), "100%");
}

TEST_F(Options, EveryChoiceIsRestoredOnTheNextStart) {
  const int count = static_cast<int>(renderer().qualityNames().size());
  // Starting from level 0 makes the toggle land on 1, a level that differs from the default only
  // if that default is not 1.
  renderer().SetQualityLevel(0);
  options().ToggleQuality();          // level 1
  options().ClickedGraphicsQuality();  // LOW
  options().ClickedGraphicsQuality();  // HIGH
  Slider("Options Volume Slider").SetValue(0.1f);
  Slider("FOV Chase Slider").SetValue(12.0f);
  Slider("FOV FPV Slider").SetValue(-6.0f);
  ASSERT_GT(count, 1);

  Restart();
  // The menu applies the stored level and volume as it starts, before any panel shows.
  EXPECT_EQ(renderer().qualityLevel(), 1);
  EXPECT_NEAR(MixerDecibels(world()), -30.0f, 1e-3f);
  // These calls fill the controls from the store, so the checks below see restored values and not
  // what the scene file holds.
  options().UpdateOptions();
  options().UpdateFOVSliders();
  EXPECT_FLOAT_EQ(Slider("Options Volume Slider").value, 0.1f);
  EXPECT_EQ(Text("Options Quality Label"), QualityCaption(renderer().qualityNames()[1]));
  EXPECT_EQ(Text("Options View Label"), "VIEW: HIGH");
  EXPECT_EQ(Slider("FOV Chase Slider").value, 12.0f);
  EXPECT_EQ(Slider("FOV FPV Slider").value, -6.0f);
  EXPECT_EQ(Text("FOV Chase Value"), "+12\u00b0");

  // The flight cameras read the same store: their offsets and the far view distance.
  world().Load("FlightField");
  world().Frames(2);
  auto& chase = world().Get<ChaseCam>("Chase Camera");
  // Applies the stored view distance to the camera; HIGH, the second click above, selects
  // viewDistanceHigh as the far plane. The stored offset is added to the camera's own angle, 60 +
  // 12 = 72 here and 75 - 6 = 69 for the first-person camera.
  chase.SetQuality();
  EXPECT_FLOAT_EQ(world().Get<engine::Camera>("Chase Camera").fieldOfView, 60.0f + 12.0f);
  EXPECT_FLOAT_EQ(world().Get<engine::Camera>("Chase Camera").farClipPlane, chase.viewDistanceHigh);
  // Written before the scene is loaded again, since the starting camera is chosen from the store
  // at that point.
  prefs().SetInt(keys::CamNo, 1);  // the next flight starts in the first-person camera
  world().Load("FlightField");
  world().Frames(2);
  EXPECT_FLOAT_EQ(world().Get<engine::Camera>("FPV Camera").fieldOfView, 75.0f - 6.0f);
  EXPECT_NEAR(MixerDecibels(world()), -30.0f, 1e-3f) << "the level carries into the game";
}

// The view distance serves as the counter: it goes 1, 2, 0, 1 over the four presses, so a press
// that was missed or counted twice would show up as the wrong value.
TEST_F(Options, EveryInputPressesTheSelectedControl) {
  // Touch, mouse, Return and gamepad A each press the view-distance button once.
  const engine::Vec2 at = Centre("Options View Button");
  engine::Input& in = world().input();
  in.Queue(engine::InputEvent::TouchDown(3, at));
  world().Frame();
  in.Queue(engine::InputEvent::TouchUp(3, at));
  world().Frame();
  EXPECT_EQ(prefs().GetInt(keys::GraphicsQuality), 1) << "touch";
  // The touch also moves the selection to this button. Return and gamepad A carry no position and
  // act on the selection, so the later steps depend on it.
  EXPECT_EQ(events().selected(), &world().Object("Options View Button"));

  in.Queue(engine::InputEvent::MouseMove(at));
  world().Frame();
  world().KeyDown(engine::Key::Mouse0);
  world().Frame();
  world().KeyUp(engine::Key::Mouse0);
  world().Frame();
  EXPECT_EQ(prefs().GetInt(keys::GraphicsQuality), 2) << "mouse";

  world().KeyDown(engine::Key::Return);
  world().Frame();
  world().KeyUp(engine::Key::Return);
  world().Frame();
  EXPECT_EQ(prefs().GetInt(keys::GraphicsQuality), 0) << "keyboard";

  world().KeyDown(JoystickButton0);
  world().Frame();
  world().KeyUp(JoystickButton0);
  world().Frame();
  EXPECT_EQ(prefs().GetInt(keys::GraphicsQuality), 1) << "gamepad";
}

TEST_F(Options, TheArrowsWalkThePanelAndTheSliderTakesLeftAndRight) {
  ASSERT_EQ(events().selected(), &world().Object("Options Quality Button"));
  const char* const down[] = {"Options View Button", "Options Volume Slider"};
  for (const char* expected : down) {
    // Two frames after the release give the selection time to move before it is checked.
    Press(engine::Key::Down, 2);
    ASSERT_EQ(events().selected(), &world().Object(expected));
  }
  // Right raises the slider by 0.05 from its starting 0.5. The key is used up as a step, so the
  // selection stays where it is.
  Press(engine::Key::Right);
  EXPECT_NEAR(prefs().GetFloat(keys::MasterVolume), 0.55f, 1e-5f);
  EXPECT_EQ(events().selected(), &world().Object("Options Volume Slider")) << "the slider kept the step";
}

TEST_F(Options, TheTouchControlsChoiceStepsRoundIsStoredAndComesBack) {
  EXPECT_EQ(Text("Options Touch Label"), "TOUCH: AUTO") << "nothing stored";
  auto& button = world().Get<engine::Button>("Options Touch Button");
  struct Step {
    // Stored values are 0 for automatic, 1 for always and 2 for never. The four clicks go once
    // round and one further, ending on 1, so the restart below has to bring back something other
    // than the default.
    int stored;
    const char* caption;
  } steps[] = {{1, "TOUCH: ALWAYS"}, {2, "TOUCH: NEVER"}, {0, "TOUCH: AUTO"}, {1, "TOUCH: ALWAYS"}};
  for (const Step& step : steps) {
    button.Click();
    EXPECT_EQ(prefs().GetInt(keys::TouchControls), step.stored);
    EXPECT_EQ(Text("Options Touch Label"), step.caption);
  }
  Restart();
  EXPECT_EQ(prefs().GetInt(keys::TouchControls), 1);
  EXPECT_EQ(Text("Options Touch Label"), "TOUCH: ALWAYS") << "restored on the next start";
  // Fetched anew because the earlier button reference died with the world that Restart ended.
  world().Get<engine::Button>("Options Touch Button").Click();
  EXPECT_EQ(Text("Options Touch Label"), "TOUCH: NEVER");
}

TEST_F(Options, AnUnknownStoredTouchChoiceReadsAsAutomaticAndStepsOnFromThere) {
  // 7 is no valid choice. It is read as 0, so the next click stores 1; carrying on from 7 itself
  // would not fit the cycle, as 8 modulo 3 is 2.
  prefs().SetInt(keys::TouchControls, 7);
  Restart();
  EXPECT_EQ(Text("Options Touch Label"), "TOUCH: AUTO");
  world().Get<engine::Button>("Options Touch Button").Click();
  EXPECT_EQ(prefs().GetInt(keys::TouchControls), 1);
}

TEST_F(Options, TheTouchButtonIsReachedByTheArrowsBelowTheVolumeAndAboveTheSubPanels) {
  const char* const down[] = {"Options View Button", "Options Volume Slider", "Options Touch Button"};
  for (const char* expected : down) {
    Press(engine::Key::Down, 2);
    ASSERT_EQ(events().selected(), &world().Object(expected));
  }
  Press(engine::Key::Return);
  EXPECT_EQ(prefs().GetInt(keys::TouchControls), 1) << "pressed from the keyboard";
  Press(engine::Key::Down, 2);
  const engine::SceneObject* below = events().selected();
  ASSERT_NE(below, nullptr);
  // Either sub-panel button is accepted, so the test fixes only that they come below the touch
  // button, not which of them takes the selection.
  EXPECT_TRUE(below == &world().Object("Options FOV Button") || below == &world().Object("Options Keys Button"))
      << below->name();
}

TEST_F(Options, ThePanelButtonsSwitchPanelsAndRebindKeys) {
  world().Get<engine::Button>("Options Keys Button").Click();
  world().Frame();
  ASSERT_TRUE(world().Object("Keys Panel").activeSelf());
  EXPECT_FALSE(world().Object("Options Panel").activeSelf());
  EXPECT_EQ(Text("Label RollLeft"), "Q") << "the bindings as stored";

  world().Get<engine::Button>("Rebind RollLeft").Click();
  EXPECT_TRUE(world().Object("Press Key Prompt").activeSelf());
  // The new key is bound while it is held: no release is sent before the label, the stored binding
  // and the closed prompt are checked.
  world().KeyDown(engine::Key::Z);
  world().Frames(2);
  EXPECT_EQ(Text("Label RollLeft"), "Z");
  EXPECT_EQ(KeyManager::GetKey(prefs(), "RollLeft"), engine::Key::Z);
  EXPECT_FALSE(world().Object("Press Key Prompt").activeSelf());

  world().Get<engine::Button>("Keys Back Button").Click();
  world().Get<engine::Button>("Options FOV Button").Click();
  world().Frame();
  EXPECT_TRUE(world().Object("FOV Panel").activeSelf());
  // Opening a panel also has to move the selection into it, or keyboard and gamepad players would
  // be left on a control of the hidden panel.
  EXPECT_EQ(events().selected(), &world().Object("FOV Chase Slider"));
  world().Get<engine::Button>("FOV Back Button").Click();
  EXPECT_TRUE(world().Object("Options Panel").activeSelf());
}

}  // namespace
}  // namespace game
