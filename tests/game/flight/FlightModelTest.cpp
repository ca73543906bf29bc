// One physics step of the drone, stepped alone so that each rule shows exactly.

#include <gtest/gtest.h>

#include "engine/animation/AnimationPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/flight/ClampAttitude.h"
#include "tests/game/flight/FlightTestSupport.h"
#include "tests/support/MathsAssertions.h"

namespace game::test {
namespace {

using engine::Euler;
using engine::EulerAngles;
using engine::Vec3;
using engine::test::SameRotation;
using engine::test::VecNear;

// Fixture for single steps of the flight model. A test places the drone, sets its velocity and
// inputs, then calls StepModel. Velocity, attitude and inputs stay as they are between steps, so a
// test with several steps builds on the last result unless it sets them again.
class FlightModel : public FlightTest {
 protected:
  void SetUp() override { StartWith(Drone::Micro_CX); }
  // Inputs as the frame's input handling would leave them.
  void Inputs(bool thrusters, float throttle, float pitch = 0, float yaw = 0, float roll = 0) {
    drone().thrusters = thrusters;
    drone().throttleModifier = throttle;
    drone().pitchModifier = pitch;
    drone().yawModifier = yaw;
    drone().rollModifier = roll;
  }
  // Moves the transform and nothing else: the velocity is kept, so tests that need the drone at
  // rest clear it themselves.
  void PlaceAt(Vec3 position, Vec3 euler = Vec3(0.0f)) {
    drone().transform().SetPosition(position);
    drone().transform().SetEulerAngles(euler);
  }
};

// Angles run from 0 to 360 and the limits are mirrored about 180: a pitch of 70 goes to 60, 250 to
// 300, and exactly 180 belongs to neither half and stays. Roll has a degree of slack: 31 is left
// alone, but 31.5 goes back to 30, not 31. Yaw is never touched.
TEST(AttitudeClamp, KeepsPitchWithin60AndRollWithinAbout30) {
  const std::pair<Vec3, Vec3> table[] = {
      {{70, 10, 0}, {60, 10, 0}},      {{250, 0, 0}, {300, 0, 0}},   {{180, 0, 0}, {180, 0, 0}},
      {{60, 0, 0}, {60, 0, 0}},        {{300, 0, 0}, {300, 0, 0}},   {{299.9f, 0, 0}, {300, 0, 0}},
      {{0, 0, 30.5f}, {0, 0, 30.5f}},  {{0, 0, 31.5f}, {0, 0, 30}},  {{0, 0, 329.5f}, {0, 0, 329.5f}},
      {{0, 0, 300}, {0, 0, 330}},      {{0, 0, 180}, {0, 0, 180}},   {{0, 0, 31}, {0, 0, 31}},
      {{0, 0, 329}, {0, 0, 329}},      {{90, 45, 90}, {60, 45, 30}},
  };
  for (const auto& [in, out] : table) {
    EXPECT_EQ(ClampAttitude(in), out) << in.x << " " << in.y << " " << in.z;
  }
}

TEST_F(FlightModel, FullThrottleSteersTheVelocityTowardsUpAtTheDronesSpeed) {
  PlaceAt({0, 10, 0});
  body().SetVelocity(Vec3(0.0f));
  Inputs(true, 1.0f);
  StepModel();
  // 35 units per second up, reached by dt (2%) of the difference per step.
  EXPECT_TRUE(VecNear(body().velocity(), Vec3(0, 35 * dt(), 0), 1e-5f));
  EXPECT_TRUE(drone().thrusting);
  StepModel();
  // The second step closes 2% of what is left, not of the whole: 0.7 after the first, then 0.7 +
  // 34.3 * 0.02 = 1.386.
  const float second = 35 * dt() + (35 - 35 * dt()) * dt();
  EXPECT_NEAR(body().velocity().y, second, 1e-5f);
}

TEST_F(FlightModel, HalfPitchSplitsTheThrustBetweenForwardAndUp) {
  // The sign makes no difference to the thrust: both pitches give 0.35 up and 0.35 forward after
  // one step.
  for (float pitch : {0.6f, -0.6f}) {
    // Placed again for each pitch, because the previous step has already tilted the body and
    // thrust follows its axes.
    PlaceAt({0, 10, 0});
    body().SetVelocity(Vec3(0.0f));
    Inputs(true, 1.0f, pitch);
    StepModel();
    // The unnormalised midpoint of forward and up: about 0.707 of the speed, half and half.
    EXPECT_TRUE(VecNear(body().velocity(), Vec3(0, 0.5f, 0.5f) * 35.0f * dt(), 1e-5f)) << pitch;
  }
}

TEST_F(FlightModel, ThrottleDownPushesAlongTheBodysUpWhateverThePitch) {
  PlaceAt({0, 10, 0});
  body().SetVelocity(Vec3(0.0f));
  // Full pitch is held as well, to show that it does not divert the downward thrust: the result is
  // 0.7 straight down.
  Inputs(true, -1.0f, 1.0f);
  StepModel();
  EXPECT_TRUE(VecNear(body().velocity(), Vec3(0, -35 * dt(), 0), 1e-5f));
}

TEST_F(FlightModel, ThrustWorksOnlyBelowTheCeiling) {
  // The field's ground top is at height 0; the ray starts at the body.
  PlaceAt({0, 200, 0});
  body().SetVelocity(Vec3(0.0f));
  Inputs(true, 1.0f);
  StepModel();
  EXPECT_EQ(drone().GroundDistance(), 200.0f);
  // The comparison with the ceiling is strict, so a ground distance of 200 already counts as too
  // high, while 199.5 below still gets thrust.
  EXPECT_EQ(body().velocity(), Vec3(0.0f)) << "at maxY exactly: no thrust";
  EXPECT_TRUE(drone().thrusting) << "but thrusting all the same";
  PlaceAt({0, 199.5f, 0});
  StepModel();
  // The velocity was still zero after the step at the ceiling, so this rise comes from the one
  // step below it.
  EXPECT_GT(body().velocity().y, 0.0f);
}

TEST_F(FlightModel, WithNothingBelowThrustWorksAtAnyHeight) {
  PlaceAt({5000, 10000, 5000});  // beyond the field's edge: the ray meets nothing
  body().SetVelocity(Vec3(0.0f));
  Inputs(true, 1.0f);
  StepModel();
  // A ray without a hit reports 0, which passes as below the ceiling; that is why thrust still
  // works out here.
  EXPECT_EQ(drone().GroundDistance(), 0.0f);
  EXPECT_GT(body().velocity().y, 0.0f);
}

TEST_F(FlightModel, TheSpeedCapActsOnlyWhileNotThrusting) {
  PlaceAt({0, 250, 0});  // above the ceiling, so thrust changes no velocity
  body().SetVelocity(Vec3(0, 0, 200));
  Inputs(true, 1.0f);
  StepModel();
  EXPECT_EQ(body().velocity(), Vec3(0, 0, 200)) << "not limited while thrusting";
  Inputs(false, 0.0f);
  StepModel();
  // dt of the excess over 150 goes.
  EXPECT_NEAR(body().velocity().z, 200 - 50 * dt(), 1e-4f);
}

TEST_F(FlightModel, HoverTurnsGravityOffAndEasesToRestAndLevel) {
  PlaceAt({0, 20, 0}, {20, 90, 10});
  body().SetVelocity(Vec3(10, 0, 0));
  drone().isHovering = true;
  Inputs(false, 0.0f);
  const engine::Quat before = drone().transform().rotation();
  StepModel();
  EXPECT_FALSE(body().useGravity);
  EXPECT_NEAR(body().velocity().x, 10 * (1 - dt()), 1e-5f) << "decays by (1 - dt) per step";
  // Hover eases towards level once, then the two levelling passes follow.
  engine::Quat expected = engine::Lerp(before, Euler(0, 90, 0), dt());
  expected = engine::Lerp(expected, Euler(0, EulerAngles(expected).y, 0), 0.5f * dt());
  const Vec3 e = EulerAngles(expected);
  expected = engine::Lerp(expected, Euler(e.x, e.y, 0), 0.5f * dt());
  EXPECT_TRUE(SameRotation(drone().transform().rotation(), expected, 1e-4f));
  // Gravity comes back through the step itself once the flag is cleared, not through the flag
  // alone.
  drone().isHovering = false;
  StepModel();
  EXPECT_TRUE(body().useGravity);
}

TEST_F(FlightModel, CentredSticksLevelTheBodyTwicePerStep) {
  PlaceAt({0, 20, 0}, {20, 30, 15});
  body().SetVelocity(Vec3(0.0f));
  Inputs(false, 0.0f);
  const engine::Quat before = drone().transform().rotation();
  StepModel();
  // The first pass eases pitch and roll towards zero and keeps the heading; the second keeps the
  // pitch and eases just the roll. At 1% a pass, a pitch of 20 falls to about 19.8 and a roll of
  // 15, eased twice, to about 14.7.
  engine::Quat expected = engine::Lerp(before, Euler(0, EulerAngles(before).y, 0), 0.5f * dt());
  const Vec3 e = EulerAngles(expected);
  expected = engine::Lerp(expected, Euler(e.x, e.y, 0), 0.5f * dt());
  EXPECT_TRUE(SameRotation(drone().transform().rotation(), expected, 1e-4f));
}

TEST_F(FlightModel, RatesTurnAboutTheBodysOwnAxesThenTheAttitudeIsClamped) {
  PlaceAt({0, 20, 0});
  Inputs(false, 0.0f, 1.0f, 1.0f, 1.0f);
  StepModel();
  // Micro_CX: pitch 75, yaw 50, roll 50 degrees per second, each about the axis the turns
  // before it left.
  using engine::AngleAxis;
  // One step turns 1.5 degrees of pitch, then 1 of yaw, then 1 of roll. Multiplying on the right
  // applies each turn in the frame left by the one before.
  const engine::Quat expected = AngleAxis(75 * dt(), engine::kWorldRight) *
                                AngleAxis(50 * dt(), engine::kWorldUp) *
                                AngleAxis(50 * dt(), engine::kWorldForward);
  EXPECT_TRUE(SameRotation(drone().transform().rotation(), expected, 1e-5f));
  // Turns this small come out nearly the same in either order, so this proves that the tolerance
  // above is tight enough to tell them apart.
  EXPECT_FALSE(SameRotation(drone().transform().rotation(),
                            AngleAxis(50 * dt(), engine::kWorldForward) * AngleAxis(50 * dt(), engine::kWorldUp) *
                                AngleAxis(75 * dt(), engine::kWorldRight),
                            1e-5f))
      << "the order of the turns shows";
  // Held on, the pitch stops at 60 degrees and the roll at 30.
  for (int i = 0; i < 100; ++i) StepModel();
  // The hundred further steps command 150 degrees of pitch and 100 of roll, well past both limits.
  EXPECT_NEAR(drone().transform().eulerAngles().x, 60.0f, 0.01f);
  EXPECT_NEAR(drone().transform().eulerAngles().z, 30.0f, 0.01f);
}

TEST_F(FlightModel, TheModelAlwaysShowsTheBodysAttitude) {
  // Tilted on purpose, so that the step has something to undo: it sets the model's local rotation
  // back to none, and the model then takes its attitude from the body.
  drone().DroneModel->transform().SetLocalEulerAngles({10, 20, 30});
  Inputs(false, 0.0f);
  StepModel();
  EXPECT_TRUE(SameRotation(drone().DroneModel->transform().localRotation(), engine::IdentityRotation()));
}

TEST_F(FlightModel, RotorsAndTheirSoundFollowTheThrust) {
  auto* spin = drone().anim->GetState("Spin");
  ASSERT_NE(spin, nullptr);
  engine::AudioSource& sound = *drone().myAudioSource;
  EXPECT_EQ(sound.pitch, drone().minAudioPitch) << "set when the flight starts";
  // A known starting speed, so that the eased values can be worked out exactly.
  spin->speed = 1.0f;
  Inputs(true, 1.0f);
  PlaceAt({0, 20, 0});
  StepModel();
  EXPECT_NEAR(sound.pitch, 0.5f + (1.5f - 0.5f) * dt(), 1e-6f);
  // Spinning up runs at twice the rate of the sound: 1 + 24 * 0.04 = 1.96, while the pitch goes
  // from 0.5 to 0.52.
  EXPECT_NEAR(spin->speed, 1.0f + (25.0f - 1.0f) * 2 * dt(), 1e-5f);
  Inputs(false, 0.0f);
  const float pitchBefore = sound.pitch, speedBefore = spin->speed;
  StepModel();
  EXPECT_NEAR(sound.pitch, pitchBefore + (0.5f - pitchBefore) * dt(), 1e-6f);
  // Slowing down uses the single rate: 1.96 loses 2% of its 0.96 above idle and comes to about
  // 1.94.
  EXPECT_NEAR(spin->speed, speedBefore + (1.0f - speedBefore) * dt(), 1e-5f);
}

TEST_F(FlightModel, WithoutASpinClipTheRotorSoundKeepsItsPitch) {
  // The sound's easing hangs on the spin clip: with no animation player the step has to run
  // through without one and leave the pitch exactly as it was, even under full thrust.
  drone().anim = nullptr;
  drone().myAudioSource->pitch = 0.8f;
  Inputs(true, 1.0f);
  StepModel();
  EXPECT_EQ(drone().myAudioSource->pitch, 0.8f);
}

TEST_F(FlightModel, ADeadDroneStepsNothing) {
  PlaceAt({0, 20, 0}, {10, 0, 0});
  body().SetVelocity(Vec3(1, 2, 3));
  drone().Dead = true;
  // Full inputs on all axes, so that a step that did run would show in both velocity and attitude.
  Inputs(true, 1.0f, 1.0f, 1.0f, 1.0f);
  StepModel();
  EXPECT_EQ(body().velocity(), Vec3(1, 2, 3));
  EXPECT_NEAR(drone().transform().eulerAngles().x, 10.0f, 1e-3f);
}

}  // namespace
}  // namespace game::test
