// The drone's start, its input handling every frame and its debounced toggles.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/AnimationPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/render/Camera.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/Text.h"
#include "game/core/DroneInfo.h"
#include "game/core/SaveKeys.h"
#include "game/flight/ChaseCam.h"
#include "game/gameplay/UIManager.h"
#include "tests/game/flight/FlightTestSupport.h"

namespace game::test {
namespace {

namespace Key = engine::Key;
using engine::Vec3;

TEST(DroneStart, SpawnsTheChosenModelWithItsCatalogueValues) {
  // A new world is built for each model because the choice has to be in the preferences before the
  // scene loads.
  for (Drone d : {Drone::Micro_CX, Drone::Sabre, Drone::Spectre, Drone::Racing_Quad}) {
    GameWorld world;
    world.prefs().SetInt(keys::CurrentDrone, static_cast<int>(d));
    world.Load("FlightField");
    world.Frame();
    const DroneController& c = world.Get<DroneController>("Drone");
    const DroneInfo info = DroneInfo::GetDroneInfo(d);
    SCOPED_TRACE(info.PrefabName);
    ASSERT_TRUE(c.DroneModel);
    EXPECT_EQ(c.DroneModel->name(), info.PrefabName);
    EXPECT_EQ(c.DroneModel->parent(), &world.Object("Drone"));
    // The model sits exactly at its parent's origin, so moving the "Drone" object moves the model
    // with no offset.
    EXPECT_EQ(c.DroneModel->transform().localPosition(), Vec3(0.0f));
    EXPECT_EQ(c.speed, info.Speed);
    EXPECT_EQ(c.pitchAmount, info.PitchAmount);
    EXPECT_EQ(c.yawAmount, info.YawAmount);
    EXPECT_EQ(c.rollAmount, info.RollAmount);
    EXPECT_EQ(c.maxY, info.MaxY);
    EXPECT_EQ(world.Get<ChaseCam>("Chase Camera").Distance, info.CameraDistance);
    EXPECT_TRUE(c.anim) << "the model's animation player";
    EXPECT_TRUE(c.myAudioSource) << "the model's rotor sound";
    // Of these four models only Spectre can hover, so the button is shown for it and hidden for
    // the other three.
    EXPECT_EQ(world.Object("Button Hover").activeSelf(), info.CanHover);
  }
}

TEST(DroneStart, ThePlayersLastCameraIsTheOneInUse) {
  // The 7 shows that any non-zero number selects the FPV camera; only 0 means the chase camera.
  for (int camNo : {0, 1, 7}) {
    GameWorld world;
    world.prefs().SetInt(keys::CamNo, camNo);
    world.Load("FlightField");
    world.Frame();
    const DroneController& c = world.Get<DroneController>("Drone");
    const bool chase = camNo == 0;
    EXPECT_EQ(world.Object("Chase Camera").activeSelf(), chase) << camNo;
    EXPECT_EQ(world.Object("FPV Camera").activeSelf(), !chase) << camNo;
    EXPECT_EQ(c.CurrentCamera.get(),
              world.Object(chase ? "Chase Camera" : "FPV Camera").GetComponent<engine::Camera>());
  }
}

TEST(DroneStart, StoredBindingsReachTheKeyFields) {
  GameWorld world;
  // Flag and code are stored before the load, because the drone takes its key fields from the
  // store when it starts. The other actions have no flag and keep their defaults.
  world.prefs().SetInt("CustomKeyThrustUp", 1);
  world.prefs().SetInt("KeyThrustUp", Key::Return);
  world.Load("FlightField");
  world.Frame();
  const DroneController& c = world.Get<DroneController>("Drone");
  EXPECT_EQ(c.KEY_THRUSTUP, Key::Return);
  EXPECT_EQ(c.KEY_THRUSTDOWN, Key::LeftControl);
  EXPECT_EQ(c.KEY_ZOOM, Key::LeftShift);
  EXPECT_EQ(c.KEY_HOVER, Key::H);
  EXPECT_EQ(c.KEY_CAMERA, Key::C);
  EXPECT_EQ(c.KEY_YAWLEFT, Key::A);
}

class DroneInput : public FlightTest {
 protected:
  // A Micro_CX cannot hover, which the hover test on this fixture depends on.
  void SetUp() override { StartWith(Drone::Micro_CX); }
  void Hold(engine::KeyCodeValue key) {
    world.KeyDown(key);
    world.Frame();
  }
  engine::OnScreenJoystick& Stick(const char* name) { return world.Get<engine::OnScreenJoystick>(name); }
};

TEST_F(DroneInput, HeldKeysWinOverSticksForThrottlePitchAndRoll) {
  // The sticks are set against the keys: Vertical at -1 would push down while Space pushes up, so
  // a result of exactly 1 shows that the stick was neither used nor added.
  world.HoldAxis("Vertical", -1.0f);
  world.HoldAxis("RightVertical", 1.0f);
  world.HoldAxis("RightHorizontal", 1.0f);
  world.KeyDown(Key::Space);
  world.KeyDown(Key::LeftControl);  // both held: up wins
  world.KeyDown(Key::S);
  world.KeyDown(Key::E);
  world.Frame();
  EXPECT_EQ(drone().throttleModifier, 1.0f);
  EXPECT_EQ(drone().pitchModifier, -1.0f);
  EXPECT_EQ(drone().rollModifier, -1.0f);
  EXPECT_TRUE(drone().thrusters);
  // With Space released, LeftControl is still held and takes over, turning the throttle from 1 to
  // -1.
  world.KeyUp(Key::Space);
  world.Frame();
  EXPECT_EQ(drone().throttleModifier, -1.0f);
  EXPECT_TRUE(world.Logged("here"));
}

TEST_F(DroneInput, SticksAndJoysticksAddUpUnclamped) {
  // The axis and the on-screen joystick each give the throttle 0.75, which makes 1.5. Yaw is
  // unscaled, 1 + 1 = 2. Nothing limits the sums to 1.
  world.HoldAxis("Vertical", 1.0f);
  world.HoldAxis("Horizontal", 1.0f);
  world.HoldAxis("RightVertical", -1.0f);
  Stick("Left Joystick").SetValue({1.0f, 1.0f});
  Stick("Right Joystick").SetValue({0.0f, -1.0f});
  world.Frame();
  EXPECT_FLOAT_EQ(drone().throttleModifier, 1.5f);
  EXPECT_FLOAT_EQ(drone().yawModifier, 2.0f);
  EXPECT_FLOAT_EQ(drone().pitchModifier, -1.5f);
}

TEST_F(DroneInput, RollingWithoutThrottleBrakes) {
  Hold(Key::Q);
  EXPECT_EQ(drone().rollModifier, 1.0f);
  // Roll alone switches the thrusters on, even though the throttle stays at 0.
  EXPECT_TRUE(drone().thrusters);
  EXPECT_EQ(drone().throttleModifier, 0.0f) << "the physics step then steers the velocity to zero";
}

TEST_F(DroneInput, TheRightStickRollHasADeadBand) {
  // The band's edge belongs to the active side: 0.79 gives nothing and 0.8 gives 0.8. The value
  // passes through as it is and is not rescaled to start from 0, so roll jumps at the edge.
  const std::pair<float, float> table[] = {{0.79f, 0.0f}, {0.8f, 0.8f}, {1.0f, 1.0f},
                                           {-0.79f, 0.0f}, {-0.8f, -0.8f}};
  for (const auto& [stick, roll] : table) {
    world.HoldAxis("RightHorizontal", stick);
    world.Frame();
    EXPECT_FLOAT_EQ(drone().rollModifier, roll) << stick;
  }
  // The on-screen stick counts the other way round.
  world.HoldAxis("RightHorizontal", 0.0f);
  // The axis is back at 0, so the roll comes from this stick alone, and -0.9 to the left gives
  // +0.9.
  Stick("Right Joystick").SetValue({-0.9f, 0.0f});
  world.Frame();
  EXPECT_FLOAT_EQ(drone().rollModifier, 0.9f);
}

TEST_F(DroneInput, ThrottleFromTheSticksMustExceedATenthToThrust) {
  // The largest stick value whose three quarters is at most 0.1 (no float gives exactly 0.1).
  float stick = 0.1f / 0.75f;
  while (0.75f * stick > 0.1f) stick = std::nextafter(stick, 0.0f);
  while (0.75f * std::nextafter(stick, 1.0f) <= 0.1f) stick = std::nextafter(stick, 1.0f);
  // The limit lies near 0.1333, since 0.75 * 0.1333 is about 0.1. The search above finds the last
  // float on the quiet side, so the comparison is tested without a tolerance.
  world.HoldAxis("Vertical", stick);
  world.Frame();
  EXPECT_EQ(drone().throttleModifier, 0.75f * stick) << "stored all the same";
  EXPECT_FALSE(drone().thrusters);
  // One float further is enough to start the thrusters.
  world.HoldAxis("Vertical", std::nextafter(stick, 1.0f));
  world.Frame();
  EXPECT_TRUE(drone().thrusters);
  // The same pair with the sign changed shows that the size of the throttle is compared, so
  // pushing down has the same threshold.
  world.HoldAxis("Vertical", -stick);
  world.Frame();
  EXPECT_FALSE(drone().thrusters);
  world.HoldAxis("Vertical", -std::nextafter(stick, 1.0f));
  world.Frame();
  EXPECT_TRUE(drone().thrusters);
}

TEST_F(DroneInput, TheVerticalVelocityHasAFloor) {
  // Only the fall is too fast. The sideways speed has to come through unchanged, so the floor must
  // apply to y alone and not scale the whole vector.
  body().SetVelocity(Vec3(3, -40, 4));
  world.Frame();
  // The half unit of slack allows for gravity acting after the velocity was raised.
  EXPECT_GE(body().velocity().y, drone().minVelocityY - 0.5f) << "raised, then gravity for a step at most";
  EXPECT_NEAR(body().velocity().x, 3.0f, 1e-4f);
}

TEST_F(DroneInput, CameraTogglesAreDebouncedByTheWallClock) {
  world.Run(1.0);  // past the first 750 ms of the flight
  // The key, the gamepad button and the menu key used below lead to the same toggle and share one
  // waiting time.
  Hold(Key::C);
  EXPECT_TRUE(world.Object("FPV Camera").activeSelf());
  EXPECT_EQ(world.prefs().GetInt(keys::CamNo), 1);
  // The key is let go so that a later press counts as a new one.
  world.KeyUp(Key::C);
  world.Run(0.5);
  Hold(Key::JoystickButton(3));  // 500 ms later: ignored
  EXPECT_TRUE(world.Object("FPV Camera").activeSelf());
  world.KeyUp(Key::JoystickButton(3));
  // About 800 ms have now passed since the accepted toggle but only 300 ms since the ignored one.
  // The next press works, so an ignored press does not restart the 750 ms wait.
  world.Run(0.3);
  Hold(Key::Menu);
  EXPECT_TRUE(world.Object("Chase Camera").activeSelf());
  EXPECT_EQ(world.prefs().GetInt(keys::CamNo), 0);
}

TEST_F(DroneInput, TogglesInTheFirstMomentsOfAFlightAreIgnored) {
  // No time is run first, so the flight is still inside its first 750 ms and the chase camera
  // stays on.
  drone().ToggleCam();
  EXPECT_TRUE(world.Object("Chase Camera").activeSelf());
}

TEST_F(DroneInput, OnlyDronesThatCanHoverSwitchHoverMode) {
  // The wait is over after a full second, so the refusal below can come only from the model.
  world.Run(1.0);
  drone().ToggleHover();
  EXPECT_FALSE(drone().isHovering) << "a Micro_CX cannot hover";
  EXPECT_EQ(world.Get<engine::Text>("HUD Message").text, "");
}

TEST(DroneHover, SwitchesOnAndOffWithAMessage) {
  GameWorld world;
  world.prefs().SetInt(keys::CurrentDrone, static_cast<int>(Drone::Electrix));
  world.Load("FlightField");
  world.Run(1.0);
  DroneController& c = world.Get<DroneController>("Drone");
  world.KeyDown(Key::H);
  world.Frame();
  EXPECT_TRUE(c.isHovering);
  EXPECT_EQ(world.Get<engine::Text>("HUD Message").text, "Hover Mode: ON");
  world.KeyUp(Key::H);
  // Of the two toggles that follow, the first comes about 400 ms after the accepted one and is
  // ignored. The second comes after about 800 ms and is accepted.
  world.Run(0.4);
  c.ToggleHover();
  EXPECT_TRUE(c.isHovering) << "too soon";
  world.Run(0.4);
  c.ToggleHover();
  EXPECT_FALSE(c.isHovering);
  EXPECT_EQ(world.Get<engine::Text>("HUD Message").text, "Hover Mode: OFF");
  // Permission is read from the store at every toggle.
  world.prefs().SetInt(keys::CurrentDrone, static_cast<int>(Drone::HX4));
  // The model in the air is still the Electrix, but the stored choice is now an HX4, which cannot
  // hover. The full second rules out the waiting time as the reason for the refusal.
  world.Run(1.0);
  c.ToggleHover();
  EXPECT_FALSE(c.isHovering);
}

TEST_F(DroneInput, EscapeOrStartPausesUntilTheDroneIsDead) {
  Hold(Key::Escape);
  EXPECT_TRUE(world.Get<UIManager>("UI Manager").isPaused());
  // Game time stands still while paused, yet frames still handle input, which is how the second
  // press can end the pause.
  EXPECT_EQ(world.time().timeScale(), 0.0f);
  world.KeyUp(Key::Escape);
  world.Frame();
  Hold(Key::JoystickButton(7));
  EXPECT_FALSE(world.Get<UIManager>("UI Manager").isPaused());
  world.KeyUp(Key::JoystickButton(7));
  world.Frame();
  // Set after the game has been resumed, so the next Escape would pause it if the drone were
  // alive.
  drone().Dead = true;
  Hold(Key::Escape);
  EXPECT_FALSE(world.Get<UIManager>("UI Manager").isPaused());
  world.KeyUp(Key::Escape);
  // A second passes before the camera toggle so that its waiting time cannot hide the result.
  world.Run(1.0);
  drone().ToggleCam();
  EXPECT_TRUE(world.Object("FPV Camera").activeSelf()) << "the camera still toggles";
}

TEST(Bump, PlaysAtMostOnceAQuarterSecondAtARandomPitch) {
  GameWorld world;
  world.Load("BumpField");
  world.Run(1.0);
  Bump& bump = world.Get<Bump>("Bench");
  engine::AudioSource& source = world.Get<engine::AudioSource>("Bench");
  auto& other = world.Get<engine::BoxCollider>("Ball");
  // The handler is called directly, so the ball does not have to touch the bench and the test
  // decides exactly when each bump happens.
  bump.OnTriggerEnter(other);
  const double first = bump.lastBump;
  const float firstPitch = source.pitch;
  EXPECT_GE(firstPitch, 0.9f);
  EXPECT_LE(firstPitch, 1.1f);
  world.Run(0.2);
  bump.OnTriggerEnter(other);
  // lastBump moves only when a sound is played, so an unchanged value shows that the bump was
  // ignored.
  EXPECT_EQ(bump.lastBump, first) << "200 ms later: no second sound";
  // This makes 300 ms since the first sound, past the limit of 250. The ignored bump in between
  // did not push the limit back.
  world.Run(0.1);
  bump.OnTriggerEnter(other);
  EXPECT_GT(bump.lastBump, first) << "300 ms after the first: a second sound";
  EXPECT_NE(source.pitch, firstPitch) << "at its own pitch";
}

}  // namespace
}  // namespace game::test
