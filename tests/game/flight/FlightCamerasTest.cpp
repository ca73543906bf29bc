// The chase camera's easing, zoom and follow mode; both cameras' field-of-view offsets, view
// distances and post-processing by quality level.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"
#include "game/core/SaveKeys.h"
#include "game/flight/ChaseCam.h"
#include "tests/game/flight/FlightTestSupport.h"
#include "tests/support/MathsAssertions.h"

namespace game::test {
namespace {

namespace Key = engine::Key;
using engine::Vec3;
using engine::test::VecNear;

// Fixture for the chase camera behind a Micro_CX. The tests put the camera's transform somewhere
// by hand and call OnPhysicsStep themselves, so that one step's movement shows alone and can be
// checked against ChasePoint, the place to be, or LeadPoint, the same place moved on by the
// drone's velocity.
class ChaseCamera : public FlightTest {
 protected:
  void SetUp() override { StartWith(Drone::Micro_CX); }
  ChaseCam& cam() { return world.Get<ChaseCam>("Chase Camera"); }
  engine::Transform& camTransform() { return world.Object("Chase Camera").transform(); }
};

TEST_F(ChaseCamera, EasesTowardsItsChasePointByStepTimesRate) {
  // Micro_CX's height 4 over the drone; the anchor, on the model, sets the place behind it.
  const Vec3 drone = world.Object("Drone").transform().position();
  const Vec3 anchor = world.Object("Cam Loc").transform().position();
  EXPECT_LT(anchor.z, drone.z - 8) << "the anchor is behind the drone";
  const Vec3 chase(anchor.x, drone.y + 4, anchor.z);
  EXPECT_TRUE(VecNear(cam().ChasePoint(), chase));
  EXPECT_TRUE(VecNear(camTransform().position(), chase)) << "it started on the spot";

  struct Case {
    float followSpeed;
    bool zoom;
    float share;  // of the remaining distance covered in one step
  };
  // The share is the rate times dt, capped at one. With dt at 0.02, 2 gives 0.04, the zoom rate of
  // 25 gives 0.5, and 100 would give 2, so the camera lands on the target instead of overshooting
  // it.
  for (const Case c : {Case{2, false, 0.04f}, Case{2, true, 0.5f}, Case{100, false, 1.0f}}) {
    cam().followSpeed = c.followSpeed;
    if (c.zoom) world.KeyDown(Key::LeftShift);
    world.Frame();  // the frame sets the rate
    // The drone settles on the ground meanwhile: the camera aims where the step will leave it.
    const Vec3 target = cam().LeadPoint(dt());
    // Fifty units straight back from the target, so the three cases cover 2, 25 and all 50 of
    // them.
    const Vec3 from = target + Vec3(0, 0, -50);
    camTransform().SetPosition(from);
    cam().OnPhysicsStep();
    EXPECT_TRUE(VecNear(camTransform().position(), from + (target - from) * c.share, 1e-3f))
        << c.followSpeed << (c.zoom ? " zoomed" : "");
    // The key has to be up before the next case's frame, or the zoom rate would replace its
    // followSpeed and the last case would cover half the distance instead of all of it.
    if (c.zoom) world.KeyUp(Key::LeftShift);
    world.Frame();
  }
}

TEST_F(ChaseCamera, AimsAheadByTheDronesVelocityAndNeverLagsMoreThanItsLimit) {
  world.Run(1.0);  // settled
  struct Case {
    Vec3 velocity;
    float maxLag;  // 0: no limit
    Vec3 cameraOff;  // where the camera starts, from the lead point
    float expectedDistance;  // from the lead point after one step
  };
  // The easing alone covers 0.04 of the gap: 30 becomes 28.8 and 60 becomes 57.6, both over the
  // limit of 2, so the camera is pulled in to exactly 2. A gap of 1 becomes 0.96 and is left
  // alone.
  const Case cases[] = {
      {Vec3(0, 200, 0), 2, Vec3(0, -30, 0), 2},          // a fast climb left it far below: pulled up
      {Vec3(0, 0, 150), 2, Vec3(0, 0, -60), 2},          // flat out ahead: pulled along
      {Vec3(0, 50, 0), 2, Vec3(0, -1, 0), 0.96f},        // within the limit: the plain easing
      {Vec3(0, 200, 0), 0, Vec3(0, -30, 0), 30 * 0.96f},  // no limit: the plain easing
  };
  for (const Case& c : cases) {
    cam().maxLag = c.maxLag;
    body().SetVelocity(c.velocity);
    const Vec3 drone = world.Object("Drone").transform().position();
    // Read before the step and still valid after it: OnPhysicsStep is called directly, so no
    // physics moves the drone in between.
    const Vec3 lead = cam().LeadPoint(dt());
    // The lead is one step of velocity: 200 units per second at dt 0.02 puts it 4 units beyond the
    // chase point.
    EXPECT_TRUE(VecNear(lead, cam().ChasePoint() + c.velocity * dt(), 1e-3f));
    camTransform().SetPosition(lead + c.cameraOff);
    cam().OnPhysicsStep();
    const Vec3 off = camTransform().position() - lead;
    EXPECT_NEAR(engine::Magnitude(off), c.expectedDistance, 1e-3f) << c.velocity.y << " " << c.maxLag;
    // The distance alone would also pass for a camera that had shot through to the far side; a
    // positive dot product rules that out.
    EXPECT_GT(glm::dot(off, c.cameraOff), 0.0f) << "still on the side it came from";
    // Measured from where the camera ends up, since the step moves it before the facing is
    // compared.
    const Vec3 toDrone = glm::normalize(drone + c.velocity * dt() - camTransform().position());
    EXPECT_TRUE(VecNear(camTransform().forward(), toDrone, 1e-4f)) << "faces where the drone will be";
  }
}

// The scene loads in spite of the bad value. Zero is the "no limit" of the lag cases above, so a
// negative maxLag ends up as plain easing, with a log line naming the object and the field.
TEST(ChaseCameraSettings, ANegativeDistanceIsNamedAndSwitchedOff) {
  GameWorld world;
  world.Load("ChaseCamBadLag");
  world.Frames(2);
  auto& cam = world.Get<ChaseCam>("Chase Camera");
  EXPECT_EQ(cam.maxLag, 0.0f);
  EXPECT_EQ(cam.clearance, 0.0f);
  EXPECT_TRUE(world.Logged("ChaseCam on 'Chase Camera': maxLag -3 is not a distance"));
}

// A distance that is not a finite number never reaches the camera: the scene is refused at it.
TEST(ChaseCameraSettings, ANonFiniteDistanceRefusesTheScene) {
  GameWorld world;
  std::vector<std::string> errors;
  // LoadNow is called directly so that the refusal comes back as a return value with its error
  // list.
  EXPECT_FALSE(world.engine().scenes().LoadNow("ChaseCamBadClearance", &errors));
  ASSERT_EQ(errors.size(), 1u);
  // Matched by its ending, so the directory in front of the file name does not matter.
  EXPECT_THAT(errors[0], testing::EndsWith("ChaseCamBadClearance.toml:35: object 'Chase Camera', "
                                           "ChaseCam.clearance: expected a finite number, got nan"));
}

// With no trigger touched the rate in use is followSpeed; an axis value of just 0.01 is enough to
// switch it to the zoom rate of 25.
TEST_F(ChaseCamera, ALightTouchOnATriggerAlreadyZooms) {
  world.Frame();
  EXPECT_EQ(cam().lerpSpeed, cam().followSpeed);
  for (const char* trigger : {"Right Trigger", "Left Trigger"}) {
    world.HoldAxis(trigger, 0.01f);
    world.Frame();
    EXPECT_EQ(cam().lerpSpeed, 25.0f) << trigger;
    // Let go, with a frame to take it in, so that the second trigger is tried on its own.
    world.HoldAxis(trigger, 0.0f);
    world.Frame();
  }
}

TEST_F(ChaseCamera, FacesTheDroneAndJumpsBackWhenSwitchedTo) {
  camTransform().SetPosition(Vec3(300, 300, 300));
  cam().OnPhysicsStep();
  const Vec3 toDrone = world.Object("Drone").transform().position() - camTransform().position();
  EXPECT_TRUE(VecNear(camTransform().forward(), glm::normalize(toDrone), 1e-4f));
  world.Run(1.0);
  drone().ToggleCam();
  // Moved far off while the first-person view is showing, so that coming back has a distance to
  // jump.
  camTransform().SetPosition(Vec3(500, 0, 0));
  world.Run(1.0);
  drone().ToggleCam();
  // No frame runs between the toggle and this check, so the jump has to happen within ToggleCam;
  // easing by 0.04 a step would still leave the camera far away.
  EXPECT_TRUE(VecNear(camTransform().position(), cam().ChasePoint(), 1e-3f)) << "no travelling";
}

TEST_F(ChaseCamera, InFollowModeItSitsAtTheDronePlusTheWholeOffsetAndKeepsItsRotation) {
  cam().Following = true;
  cam().Distance = Vec3(3, 4, 5);
  // From the offset below, this rotation does not face the drone, so a step that still aimed the
  // camera would change it.
  camTransform().SetEulerAngles(Vec3(10, 20, 0));
  const engine::Quat before = camTransform().rotation();
  cam().OnPhysicsStep();
  EXPECT_TRUE(VecNear(camTransform().position(), world.Object("Drone").transform().position() + Vec3(3, 4, 5)));
  EXPECT_EQ(camTransform().rotation(), before);
}

TEST(FlightCameraStart, FieldOfViewOffsetsAreAddedOnceEach) {
  GameWorld world;
  // Stored before the scene loads, because a camera adds its offset when it starts. The expected
  // 50 and 90 mean that the scene's own angles are 60 and 75.
  world.prefs().SetFloat(keys::CustomFOVChase, -10.0f);
  world.prefs().SetFloat(keys::CustomFOVFPV, 15.0f);
  world.Load("FlightField");
  world.Run(1.0);
  EXPECT_EQ(world.Get<engine::Camera>("Chase Camera").fieldOfView, 50.0f);
  // The first-person camera starts when first shown.
  world.Get<DroneController>("Drone").ToggleCam();
  world.Frames(2);
  EXPECT_EQ(world.Get<engine::Camera>("FPV Camera").fieldOfView, 90.0f);
  world.Run(1.0);
  world.Get<DroneController>("Drone").ToggleCam();
  world.Frames(2);
  // Adding the offset a second time would give 40.
  EXPECT_EQ(world.Get<engine::Camera>("Chase Camera").fieldOfView, 50.0f) << "not again on re-activation";
}

TEST(FlightCameraStart, TheFirstPersonCameraRidesOnItsAnchorWithTheDronesAttitude) {
  GameWorld world;
  world.prefs().SetInt(keys::CamNo, 1);
  world.Load("FlightField");
  world.Frames(3);
  // Turned on all three axes, so that a camera copying just the heading would fail; one frame has
  // to be enough to catch up, without easing.
  world.Object("Drone").transform().SetEulerAngles(Vec3(20, 45, 10));
  world.Frame();
  const auto& fpv = world.Object("FPV Camera").transform();
  EXPECT_TRUE(VecNear(fpv.position(), world.Object("FPV Cam Loc").transform().position(), 1e-3f));
  EXPECT_TRUE(engine::test::SameRotation(fpv.rotation(), world.Object("Drone").transform().rotation(), 1e-3f));
}

TEST(FlightCameraQuality, ViewDistanceFollowsTheGraphicsQualityChoice) {
  // Choice 1 takes the first distance and 2 the last; 0 and values outside the known choices, such
  // as 3 and -1, fall back to the middle one.
  const std::pair<int, float> table[] = {{0, 750}, {1, 400}, {2, 1500}, {3, 750}, {-1, 750}};
  for (const auto& [choice, distance] : table) {
    EXPECT_EQ(ViewDistanceFor(choice, 400, 750, 1500), distance) << choice;
  }
  GameWorld world;
  world.Load("FlightField");
  world.Frame();
  world.prefs().SetInt(keys::GraphicsQuality, 1);
  // The preference changed after the camera had started, so SetQuality has to read it again and
  // pass the distance on to the camera's far plane.
  world.Get<ChaseCam>("Chase Camera").SetQuality();
  EXPECT_EQ(world.Get<engine::Camera>("Chase Camera").farClipPlane, 400.0f);
}

TEST(FlightCameraQuality, PostProcessingRunsFromTheThirdQualityLevelOn) {
  for (int level : {0, 1, 2, 4}) {
    GameWorld world;
    // Set before the load, in a fresh world per level, so that the volume finds the level in place
    // when it starts.
    world.engine().renderer().SetQualityLevel(level);
    world.Load("FlightFieldPost");
    world.Frame();
    auto& volume = world.Get<engine::PostProcessVolume>("Chase Camera");
    EXPECT_EQ(volume.enabled(), level > 1) << level;
  }
}

}  // namespace
}  // namespace game::test
