// The on-screen flight controls: hidden on a desktop until the screen is touched, hidden again
// by a key or a gamepad, shown from the start on a touch-first device; the stored choice of
// always or never wins; hidden joysticks feed nothing and hidden buttons cannot be used.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/KeyCodes.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectLayout.h"
#include "game/core/SaveKeys.h"
#include "game/gameplay/TouchControls.h"
#include "tests/game/gameplay/GameplayTestSupport.h"

namespace game::test {
namespace {

using engine::Vec2;

// Stored 0, 1 and 2 map to the three modes, and the values tried on either side, 3 and -1, fall
// back to automatic. The button cycles from automatic to always to never and round again, so a bad
// stored value moves on to always just as 0 does.
TEST(TouchControlsChoice, StoredValuesCaptionsAndTheOrderOfTheButton) {
  struct Case {
    std::int32_t stored;
    TouchControlsMode mode;
    const char* caption;
    TouchControlsMode next;
  } cases[] = {
      {0, TouchControlsMode::AUTOMATIC, "TOUCH: AUTO", TouchControlsMode::ALWAYS},
      {1, TouchControlsMode::ALWAYS, "TOUCH: ALWAYS", TouchControlsMode::NEVER},
      {2, TouchControlsMode::NEVER, "TOUCH: NEVER", TouchControlsMode::AUTOMATIC},
      {3, TouchControlsMode::AUTOMATIC, "TOUCH: AUTO", TouchControlsMode::ALWAYS},
      {-1, TouchControlsMode::AUTOMATIC, "TOUCH: AUTO", TouchControlsMode::ALWAYS},
  };
  for (const Case& c : cases) {
    const TouchControlsMode mode = TouchControlsFromStored(c.stored);
    EXPECT_EQ(mode, c.mode) << c.stored;
    EXPECT_EQ(TouchControlsCaption(mode), c.caption) << c.stored;
    EXPECT_EQ(NextTouchControls(mode), c.next) << c.stored;
  }
}

// Each helper runs the frames its input needs, so a test can check the state straight after
// calling it.
class TouchControlsTest : public GameplayTest {
 protected:
  // Loads the course with the choice stored (none: nothing stored) and, for a touch-first
  // device, the behaviour told so before its first frame.
  void Begin(int stored = -1, bool touchFirst = false) {
    // A negative argument leaves the key unwritten, which tests the default and not a stored 0.
    // The preferences are written before the level loads, so the choice is in place by the first
    // frame.
    if (stored >= 0) world.prefs().SetInt(keys::TouchControls, stored);
    world.prefs().SetInt(keys::GameType, static_cast<std::int32_t>(GameMode::FREE));
    world.Load("GoalCourse");
    world.Get<TouchControls>("Game HUD").touchFirst = touchFirst;
    world.Frame();
  }
  bool ShownNow() {
    const bool active = world.Object("Touch Controls").activeSelf();
    // The behaviour's own flag and the object's active state must agree, so each call also checks
    // that as well as returning the answer.
    EXPECT_EQ(world.Get<TouchControls>("Game HUD").shown, active);
    return active;
  }
  engine::OnScreenJoystick& Stick(std::string_view name) { return world.Get<engine::OnScreenJoystick>(name); }
  // Works while the controls are hidden too, which lets a test aim at a joystick before it is
  // shown.
  Vec2 Centre(std::string_view name) { return world.Get<engine::RectLayout>(name).worldRect().centre(); }
  // Down and up go in separate frames, so the game sees one frame with the finger held before it
  // lifts. Two frames have passed on return.
  void Tap(Vec2 at) {
    world.input().Queue(engine::InputEvent::TouchDown(1, at));
    world.Frame();
    world.input().Queue(engine::InputEvent::TouchUp(1, at));
    world.Frame();
  }
  // Mouse buttons and gamepad buttons have key codes as well, so they go through here like
  // keyboard keys.
  void Press(engine::KeyCodeValue key) {
    world.KeyDown(key);
    world.Frame();
    world.KeyUp(key);
    world.Frame();
  }
};

// Each way of hiding starts from shown controls, so a tap comes first and an ASSERT confirms it
// worked. Otherwise a later hidden result would prove nothing.
TEST_F(TouchControlsTest, ADesktopStartsWithoutThemATouchShowsThemAKeyHidesThem) {
  Begin();
  EXPECT_FALSE(ShownNow()) << "hidden from the first frame";
  EXPECT_FALSE(world.Object("Left Joystick").activeInHierarchy());
  EXPECT_FALSE(world.Object("Button Camera").activeInHierarchy());
  world.Frames(30);
  EXPECT_FALSE(ShownNow()) << "nothing touched yet";

  Tap({640, 360});
  EXPECT_TRUE(ShownNow()) << "a touch anywhere";
  EXPECT_TRUE(world.Object("Left Joystick").activeInHierarchy());
  EXPECT_TRUE(world.Object("Right Joystick").activeInHierarchy());
  EXPECT_TRUE(world.Object("Button Camera").activeInHierarchy());
  world.Frames(30);
  EXPECT_TRUE(ShownNow()) << "they stay while nothing else is used";

  Press(engine::Key::W);
  EXPECT_FALSE(ShownNow()) << "a key";
  Tap({100, 100});
  ASSERT_TRUE(ShownNow());
  Press(engine::Key::JoystickButton(2));
  EXPECT_FALSE(ShownNow()) << "a gamepad button";
  Tap({100, 100});
  ASSERT_TRUE(ShownNow());
  // The axis is not released for the rest of the test. The tap that follows therefore happens with
  // the stick still at 1, which shows that the push hides the controls and not the held value.
  world.HoldAxis("RightHorizontal", 1.0f);
  world.Frame();
  EXPECT_FALSE(ShownNow()) << "a gamepad stick pushed";
  Tap({100, 100});
  EXPECT_TRUE(ShownNow()) << "a stick held still does not hide them again";
  world.Frames(10);
  EXPECT_TRUE(ShownNow());
}

TEST_F(TouchControlsTest, TheMouseNeitherShowsNorHidesThem) {
  Begin();
  // Only queued here: the first frame inside Press handles the move together with the click.
  world.input().Queue(engine::InputEvent::MouseMove({640, 360}));
  Press(engine::Key::Mouse0);
  EXPECT_FALSE(ShownNow()) << "a click is not a touch";
  Tap({640, 360});
  ASSERT_TRUE(ShownNow());
  world.input().Queue(engine::InputEvent::MouseMove({600, 300}));
  Press(engine::Key::Mouse0);
  EXPECT_TRUE(ShownNow()) << "nor is it a key";
}

// No touch event is sent. A value set on a hidden joystick is enough to show the controls, and the
// drone's yaw is checked one frame after that.
TEST_F(TouchControlsTest, AJoystickHeldByTheRunnerCountsAsATouchAndAKeyLetsItGo) {
  Begin();
  ASSERT_FALSE(ShownNow());
  Stick("Left Joystick").SetValue({1.0f, 0.0f});  // what the runner's joystick command does
  world.Frame();
  EXPECT_TRUE(ShownNow());
  world.Frame();
  EXPECT_NEAR(drone().yawModifier, 1.0f, 1e-4f) << "the shown joystick flies the drone";

  Press(engine::Key::Return);
  EXPECT_FALSE(ShownNow());
  // The value has to be cleared on hiding. If it stayed at 1 the drone would go on turning with no
  // visible control to stop it.
  EXPECT_EQ(Stick("Left Joystick").value(), Vec2(0.0f)) << "hidden, it let go";
  EXPECT_NEAR(drone().yawModifier, 0.0f, 1e-4f);
}

// The finger goes down while the joystick is hidden, so it does not take hold of it, even when it
// then slides from 40 to 60 right of the centre. It has to lift, and a new touch at the same spot
// drives the stick.
TEST_F(TouchControlsTest, TheTouchThatShowsThemPressesNothingTheNextOneFlies) {
  Begin();
  // Read before anything is shown, so that the first touch lands exactly where the hidden joystick
  // lies.
  const Vec2 centre = Centre("Right Joystick");
  world.input().Queue(engine::InputEvent::TouchDown(3, centre + Vec2(40.0f, 0.0f)));
  world.Frame();
  EXPECT_TRUE(ShownNow());
  world.input().Queue(engine::InputEvent::TouchMove(3, centre + Vec2(60.0f, 0.0f)));
  world.Frame();
  EXPECT_EQ(Stick("Right Joystick").value(), Vec2(0.0f)) << "the revealing touch was not on a control";
  world.input().Queue(engine::InputEvent::TouchUp(3, centre + Vec2(60.0f, 0.0f)));
  world.Frame();

  world.input().Queue(engine::InputEvent::TouchDown(4, centre + Vec2(60.0f, 0.0f)));
  world.Frame();
  EXPECT_TRUE(ShownNow());
  EXPECT_GT(Stick("Right Joystick").Horizontal(), 0.5f) << "a thumb on the shown joystick drives it";
  world.input().Queue(engine::InputEvent::TouchUp(4, centre));
  world.Frame();
  // Lifting the finger returns the stick to its centre.
  EXPECT_EQ(Stick("Right Joystick").value(), Vec2(0.0f));
}

TEST_F(TouchControlsTest, NeverKeepsThemHiddenAndTheirJoysticksSilent) {
  Begin(2);
  EXPECT_FALSE(ShownNow());
  Tap({640, 360});
  EXPECT_FALSE(ShownNow()) << "a touch does not bring them back";
  for (int frame = 0; frame < 5; ++frame) {
    // Set again on each pass, because a hidden joystick may let go of its value. Both sticks are
    // pushed on both axes, so all four of the drone's modifiers have an input that could leak
    // through.
    Stick("Left Joystick").SetValue({1.0f, 1.0f});
    Stick("Right Joystick").SetValue({-1.0f, 1.0f});
    world.Frame();
    EXPECT_FALSE(ShownNow());
    EXPECT_NEAR(drone().yawModifier, 0.0f, 1e-4f) << "frame " << frame;
    EXPECT_NEAR(drone().pitchModifier, 0.0f, 1e-4f) << "frame " << frame;
    EXPECT_NEAR(drone().rollModifier, 0.0f, 1e-4f) << "frame " << frame;
    EXPECT_NEAR(drone().throttleModifier, 0.0f, 1e-4f) << "frame " << frame;
  }
}

// Uses the same kinds of input that hide the controls in automatic mode: a key, a gamepad button
// and a pushed stick.
TEST_F(TouchControlsTest, AlwaysKeepsThemThroughKeysAndGamepads) {
  Begin(1);
  EXPECT_TRUE(ShownNow()) << "from the first frame";
  Press(engine::Key::Space);
  Press(engine::Key::JoystickButton(0));
  world.HoldAxis("Vertical", 1.0f);
  world.Frame();
  EXPECT_TRUE(ShownNow());
}

// The device only decides how automatic mode starts; a key hides the controls here as on a
// desktop. The stored choice is picked up while flying, within one frame and without loading the
// level again.
TEST_F(TouchControlsTest, ATouchFirstDeviceStartsWithThemAndTheChoiceCanChangeInFlight) {
  Begin(-1, true);
  EXPECT_TRUE(ShownNow()) << "automatic on a touch-first device";
  Press(engine::Key::W);
  EXPECT_FALSE(ShownNow()) << "a keyboard plugged in still hides them";

  world.prefs().SetInt(keys::TouchControls, 1);
  world.Frame();
  EXPECT_TRUE(ShownNow()) << "always, as soon as it is stored";
  world.prefs().SetInt(keys::TouchControls, 2);
  world.Frame();
  EXPECT_FALSE(ShownNow()) << "never";
}

// What the platform says of the device is enough: a phone's browser shows the sticks from the
// first frame of flight, before any touch.
TEST(TouchFirstPlatform, ThePlatformsWordShowsTheControlsFromTheFirstFrame) {
  // Each pass builds its own world, so nothing carries over from the ordinary device to the
  // touch-first one.
  for (const bool touchFirst : {false, true}) {
    // The device kind goes in through the constructor, and the behaviour's touchFirst is not set
    // by hand as Begin does. This covers the route from the platform to the controls.
    std::unique_ptr<GameWorld> world =
        touchFirst ? std::make_unique<GameWorld>(GameWorld::TouchFirst{}) : std::make_unique<GameWorld>();
    world->prefs().SetInt(keys::GameType, static_cast<std::int32_t>(GameMode::FREE));
    world->Load("GoalCourse");
    world->Frame();
    EXPECT_EQ(world->Object("Touch Controls").activeSelf(), touchFirst) << "touch-first " << touchFirst;
    EXPECT_EQ(world->Get<TouchControls>("Game HUD").shown, touchFirst);
  }
}

// A hidden button must refuse both direct use and keyboard or gamepad navigation, or the selection
// could land on something invisible.
TEST_F(TouchControlsTest, HiddenButtonsCannotBeUsedAndAnUnhoveringDroneKeepsItsHoverButtonHidden) {
  Begin();
  // The reference is taken while the button is hidden and used again once it is shown.
  auto& camera = world.Get<engine::Button>("Button Camera");
  EXPECT_FALSE(camera.CanInteract());
  EXPECT_FALSE(camera.CanBeNavigatedTo());
  Tap({640, 360});
  ASSERT_TRUE(ShownNow());
  EXPECT_TRUE(camera.CanInteract());
  // Showing the group does not switch on a child that is itself inactive. The joystick check that
  // follows proves that the group really is shown, so the hover button is hidden on its own
  // account.
  EXPECT_FALSE(world.Object("Button Hover").activeInHierarchy())
      << "the first drone cannot hover, so its button stays hidden with the others shown";
  EXPECT_TRUE(world.Object("Left Joystick").activeInHierarchy());
}

}  // namespace
}  // namespace game::test
