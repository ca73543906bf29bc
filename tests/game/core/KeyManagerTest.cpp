/*
 * Tests key bindings from the stored numbers up to the controls screen. A binding is two
 * preferences, a flag "CustomKey" + action and a code "Key" + action, and the code counts only
 * while the flag is not zero; otherwise the default table answers. On the screen, RebindKey starts
 * a capture for one action, the next suitable key event ends it through SetKey's kind of store,
 * and label and prompt follow. The capture tests send events either through the input and a frame
 * or straight to the manager.
 */
#include "game/core/KeyManager.h"
#include "game/core/BoundKeysText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GuiEvent.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "tests/game/support/GameTestSupport.h"

namespace game {
namespace {

using engine::GuiEvent;
namespace Key = engine::Key;
using engine::KeyCodeValue;
using test::GameWorld;

// Only a complete {Name} whose name is an action, in exact case, is replaced. An unknown name
// stays in the text and is listed in `unknown`, separated by commas, while an empty pair of braces
// or one that is never closed stays without being reported.
TEST(KeyBindings, KeyTextsFillEachActionWithItsBoundKeyAndKeepWhatNamesNone) {
  GameWorld world;
  struct Case {
    const char* format;
    const char* filled;
    const char* unknown;
  };
  world.prefs().SetInt("CustomKeyZoom", 1);
  // 122 is the character code of z. The flag above it is needed as well, or the text would show
  // the default key.
  world.prefs().SetInt("KeyZoom", 122);
  // Hover rebound to the right shoulder (button 5), as the sticks panel's capture stores it.
  world.prefs().SetInt("CustomKeyPadHover", 1);
  world.prefs().SetInt("KeyPadHover", engine::Key::JoystickButton(5));
  const Case cases[] = {
      {"Camera: {Camera} / Y button", "Camera: C / Y button", ""},
      {"{PadThrustUp} {PadHover}", "A Button Right Shoulder", ""},
      {"{ThrustUp}{ThrustDown}", "SpaceLeft Ctrl", ""},
      {"Zoom: {Zoom}", "Zoom: Z", ""},
      {"{camera} {Jump}", "{camera} {Jump}", "camera, Jump"},
      {"open { brace, {Hover", "open { brace, {Hover", ""},
      {"{}", "{}", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::string unknown;
    EXPECT_EQ(BoundKeysText::Fill(world.prefs(), c.format, &unknown), c.filled);
    EXPECT_EQ(unknown, c.unknown);
  }
}

// An action without a stored binding gives its default. Names match exactly, so a different case,
// a trailing space or a line break makes it no action, and the answer is 0.
TEST(KeyBindings, DefaultsFollowTheActionTable) {
  const std::pair<const char*, KeyCodeValue> table[] = {
      {"PitchForward", 119}, {"PitchBackward", 115}, {"YawLeft", 97},    {"YawRight", 100},
      {"RollLeft", 113},     {"RollRight", 101},     {"ThrustUp", 32},   {"ThrustDown", 306},
      {"Zoom", 304},         {"Camera", 99},         {"Hover", 104}};
  engine::PrefStore empty;
  for (const auto& [action, code] : table) {
    EXPECT_EQ(KeyManager::GetDefaultKey(action), code) << action;
    EXPECT_EQ(KeyManager::GetKey(empty, action), code) << action;
  }
  for (const char* other : {"", "Fire", "pitchforward", "Hover ", "ThrustUp\n"}) {
    EXPECT_EQ(KeyManager::GetKey(empty, other), 0) << "'" << other << "' is no action";
  }
}

// Clearing the flag is enough to return to the default: the stored code stays behind and is
// ignored.
TEST(KeyBindings, AStoredBindingCountsOnlyWhileItsFlagIsNonZero) {
  engine::PrefStore prefs;
  prefs.SetInt("KeyHover", 122);
  EXPECT_EQ(KeyManager::GetKey(prefs, "Hover"), Key::H) << "no flag: the default";
  prefs.SetInt("CustomKeyHover", 7);
  EXPECT_EQ(KeyManager::GetKey(prefs, "Hover"), 122) << "any non-zero flag selects the stored key";
  prefs.SetInt("CustomKeyHover", 0);
  EXPECT_EQ(KeyManager::GetKey(prefs, "Hover"), Key::H);
  // A name outside the table still has whatever was stored under it.
  prefs.SetInt("CustomKeyFire", 1);
  prefs.SetInt("KeyFire", 330);
  EXPECT_EQ(KeyManager::GetKey(prefs, "Fire"), 330);
  prefs.DeleteAll();
  EXPECT_EQ(KeyManager::GetKey(prefs, "Hover"), Key::H) << "an erased store is back on the defaults";
}

// Runs the controls scene with its key manager. `manager` points into that scene, so it must not
// be used after another scene is loaded.
class KeyCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load("Controls");
    world.Frame();
    manager = &world.Get<KeyManager>("Key Manager");
  }
  std::string Label(const std::string& action) {
    return world.Get<engine::Text>("Label " + action).text;
  }
  bool PromptShown() { return world.Object("Press Key Prompt").activeSelf(); }
  // Hands an event straight to the manager without a frame, which allows event types and key codes
  // that the input would not produce, such as a key of 0.
  void Gui(GuiEvent::Type type, KeyCodeValue key) {
    GuiEvent e;
    e.type = type;
    e.keyCode = key;
    manager->OnGuiEvent(e);
  }

  GameWorld world;
  KeyManager* manager = nullptr;
};

TEST_F(KeyCapture, LabelsShowTheBindingsAndThePromptStartsHidden) {
  EXPECT_EQ(Label("ThrustDown"), "Left Ctrl");
  EXPECT_EQ(Label("Zoom"), "Left Shift");
  EXPECT_FALSE(PromptShown());
  EXPECT_FALSE(manager->WaitingForKey);
  EXPECT_EQ(KeyManager::Instance.get(), manager);
}

// The flag, the code and the label must all change in one call, with no frame between.
TEST_F(KeyCapture, SetKeyStoresTheBindingAndShowsTheKeysName) {
  manager->SetKey("RollLeft", 122);
  EXPECT_EQ(world.prefs().GetInt("CustomKeyRollLeft"), 1);
  EXPECT_EQ(world.prefs().GetInt("KeyRollLeft"), 122);
  EXPECT_EQ(KeyManager::GetKey(world.prefs(), "RollLeft"), 122);
  EXPECT_EQ(Label("RollLeft"), "Z");
  manager->SetKey("Camera", Key::JoystickButton(0));
  EXPECT_EQ(Label("Camera"), "A Button");
}

TEST_F(KeyCapture, APressThroughTheInputCompletesTheCapture) {
  manager->RebindKey("ThrustDown");
  EXPECT_TRUE(PromptShown());
  world.KeyDown(Key::LeftShift);
  world.Frame();
  EXPECT_FALSE(manager->WaitingForKey);
  EXPECT_FALSE(PromptShown());
  EXPECT_EQ(KeyManager::GetKey(world.prefs(), "ThrustDown"), Key::LeftShift);
  EXPECT_EQ(Label("ThrustDown"), "Left Shift");
}

// Escape and Start (joystick button 7) are ignored on both press and release. Ignoring only the
// press would let the release that follows end the capture.
TEST_F(KeyCapture, EscapeAndStartKeepItWaitingAndTheNextKeyCompletesIt) {
  manager->RebindKey("Hover");
  for (KeyCodeValue key : {Key::Escape, Key::JoystickButton(7)}) {
    Gui(GuiEvent::Type::KeyDown, key);
    Gui(GuiEvent::Type::KeyUp, key);
  }
  EXPECT_TRUE(manager->WaitingForKey);
  EXPECT_TRUE(PromptShown());
  EXPECT_EQ(world.prefs().GetInt("CustomKeyHover"), 0) << "nothing stored yet";
  Gui(GuiEvent::Type::KeyDown, Key::JoystickButton(2));
  EXPECT_FALSE(manager->WaitingForKey);
  EXPECT_EQ(KeyManager::GetKey(world.prefs(), "Hover"), Key::JoystickButton(2));
}

TEST_F(KeyCapture, AReleaseCompletesItToo) {
  // A key already held when the capture started is taken when it is let go.
  world.KeyDown(Key::Q);
  world.Frame();
  manager->RebindKey("YawLeft");
  // The press came before the capture began, so the release is the only event left that can
  // complete it.
  world.KeyUp(Key::Q);
  world.Frame();
  EXPECT_EQ(KeyManager::GetKey(world.prefs(), "YawLeft"), Key::Q);
}

// The manager acts only while capturing and only on key events. Layout and repaint events also
// carry key 0, so the event type has to be checked and not just the code.
TEST_F(KeyCapture, OtherEventsAndIdleTimesStoreNothing) {
  Gui(GuiEvent::Type::KeyDown, Key::Z);  // not capturing
  EXPECT_EQ(world.prefs().GetInt("CustomKeyPitchForward"), 0);
  manager->RebindKey("PitchForward");
  Gui(GuiEvent::Type::Layout, 0);
  Gui(GuiEvent::Type::Repaint, 0);
  world.input().Queue(engine::InputEvent::KeyDown(Key::Mouse0));  // a click is no key
  world.Frame();
  EXPECT_TRUE(manager->WaitingForKey);
  EXPECT_EQ(world.prefs().GetInt("CustomKeyPitchForward"), 0);
}

// There is one capture at a time, and the later action replaces the earlier one, which stores
// nothing. A key event with code 0 does complete it: the flag is set with code 0, so the action
// ends up without a key and does not fall back to its default.
TEST_F(KeyCapture, ASecondRebindRetargetsTheCaptureAndKeyZeroIsStoredAsNoKey) {
  manager->RebindKey("RollLeft");
  manager->RebindKey("RollRight");
  EXPECT_EQ(manager->currentKeyFunction, "RollRight");
  Gui(GuiEvent::Type::KeyDown, 0);
  EXPECT_EQ(world.prefs().GetInt("CustomKeyRollRight"), 1);
  EXPECT_EQ(KeyManager::GetKey(world.prefs(), "RollRight"), 0);
  EXPECT_EQ(Label("RollRight"), "None");
  EXPECT_EQ(world.prefs().GetInt("CustomKeyRollLeft"), 0);
}

// Clearing the flag from outside is enough to cancel, since the manager looks at it when the next
// event arrives.
TEST_F(KeyCapture, DroppingTheCaptureStoresNothingAndTheInstanceGoesWithItsScene) {
  manager->RebindKey("Zoom");
  KeyManager::Instance->WaitingForKey = false;  // as the main menu does when it returns
  Gui(GuiEvent::Type::KeyDown, Key::Z);
  EXPECT_EQ(world.prefs().GetInt("CustomKeyZoom"), 0);
  world.Load("FlightField");
  EXPECT_FALSE(KeyManager::Instance) << "a handle, not a dangling pointer";
}

TEST_F(KeyCapture, BindingsSurviveARestart) {
  manager->SetKey("ThrustUp", Key::Return);
  const auto file = world.prefsFile();
  // The second world reads the same file, so the binding has to be written out before it opens.
  world.prefs().Flush();
  GameWorld again(file);
  EXPECT_EQ(KeyManager::GetKey(again.prefs(), "ThrustUp"), Key::Return);
}

}  // namespace
}  // namespace game
