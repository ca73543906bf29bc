// Spinning props and the gimbal mount: the spin rate and axis, and which pitches the mount
// reduces while heading and roll follow the parent.

#include <gtest/gtest.h>

#include "game/world/ambient/HalfRotation.h"
#include "game/world/ambient/RotateContinuously.h"
#include "tests/game/world/ambient/AmbientTestSupport.h"

namespace game::test {
namespace {

using engine::Euler;
using engine::Vec3;

// One spin and the turn expected of it: one rotation per minute is 360 / 60 = 6 degrees per
// second, so 10 gives 60 and -2.5 gives -15.
struct SpinCase {
  const char* name;
  float rpm;
  RotationAxis axis;
  Vec3 expectedAxis;
  float expectedDegrees;  // after one second
};

class SpinTest : public AmbientTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinTest, TurnsAboutItsOwnAxisBySixDegreesPerSecondForEachRotationPerMinute) {
  const SpinCase& c = GetParam();
  engine::SceneObject& fan = Create("Fan");
  const engine::Quat start = Euler(0.0f, 30.0f, 0.0f);  // a turned prop: its own axes count
  fan.transform().SetRotation(start);
  auto& spin = Add<RotateContinuously>(fan);
  spin.RotationsPerMinute = c.rpm;
  spin.Axis = c.axis;
  world.Frame();  // starts it (the first frame already turns)
  // The baseline is taken after the starting frame, so that frame's turn is not counted and the 60
  // frames that follow make exactly one second.
  const engine::Quat afterFirst = fan.transform().rotation();
  world.Frames(60);
  // Multiplying on the right turns about the prop's own axis; on the left it would be the world's.
  // For the X and Z cases the 30 degree heading makes the two differ.
  const engine::Quat expected = afterFirst * engine::AngleAxis(c.expectedDegrees, c.expectedAxis);
  // The tolerance absorbs the rounding that 60 small turns add up.
  EXPECT_LT(DegreesApart(fan.transform().rotation(), expected), 0.05f);
}

// The last case casts a number that names no axis and expects the prop to stand still despite its
// 10 rotations per minute.
INSTANTIATE_TEST_SUITE_P(
    Axes, SpinTest,
    ::testing::Values(SpinCase{"TenRpmAboutY", 10.0f, RotationAxis::Y, engine::kWorldUp, 60.0f},
                      SpinCase{"FiveRpmAboutX", 5.0f, RotationAxis::X, engine::kWorldRight, 30.0f},
                      SpinCase{"BackwardsAboutZ", -2.5f, RotationAxis::Z, engine::kWorldForward, -15.0f},
                      SpinCase{"UnknownAxisStands", 10.0f, static_cast<RotationAxis>(3), engine::kWorldUp, 0.0f}),
    [](const auto& p) { return std::string(p.param.name); });

// Pitches run from 0 to 360 degrees. Below 180 counts as downward and is divided by 1.5, so 30
// becomes 20; from 180 up it is upward and kept, so 340, which is 20 degrees up, stays 340. 179
// and 180 pin the boundary.
struct PitchCase {
  float pitch;
  float reduced;
};

class HalfPitchTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(HalfPitchTest, OnlyADownwardPitchIsDivided) {
  EXPECT_FLOAT_EQ(HalfRotation::ReducedPitch(GetParam().pitch), GetParam().reduced);
}

INSTANTIATE_TEST_SUITE_P(Pitches, HalfPitchTest,
                         ::testing::Values(PitchCase{0.0f, 0.0f}, PitchCase{30.0f, 20.0f},
                                           PitchCase{179.0f, 179.0f / 1.5f}, PitchCase{180.0f, 180.0f},
                                           PitchCase{270.0f, 270.0f}, PitchCase{340.0f, 340.0f}));

// Mount has to be called before MountAngles, which reads the mount's world angles through the
// pointer it sets.
class GimbalTest : public AmbientTest {
 protected:
  // A drone turned to heading 40 and rolled 10, carrying a mount pitched `pitch` relative to it.
  HalfRotation& Mount(float pitch) {
    engine::SceneObject& drone = Create("Drone");
    drone.transform().SetRotation(Euler(0.0f, 40.0f, 10.0f));
    mount = &Create("Gimbal");
    mount->SetParent(&drone, false);
    mount->transform().SetLocalRotation(Euler(pitch, 0.0f, 0.0f));
    return Add<HalfRotation>(*mount);
  }
  Vec3 MountAngles() const { return mount->transform().eulerAngles(); }

  engine::SceneObject* mount = nullptr;
};

TEST_F(GimbalTest, ADownwardPitchShrinksEveryFrameWhileHeadingAndRollFollowTheParent) {
  engine::SceneObject* drone = nullptr;
  HalfRotation& half = Mount(0.0f);
  drone = half.object().parent();
  // The world pitch of a rolled mount is not its local pitch; set a plain downward one instead.
  mount->transform().SetRotation(Euler(30.0f, 40.0f, 10.0f));
  world.Frame();
  // The test never sets target; after the first frame it is the parent.
  EXPECT_EQ(half.target.get(), drone);
  EXPECT_NEAR(MountAngles().x, 20.0f, 1e-3f);
  EXPECT_NEAR(MountAngles().y, 40.0f, 1e-3f);
  EXPECT_NEAR(MountAngles().z, 10.0f, 1e-3f);
  world.Frame();
  // The reduction works on the pitch the last frame left, so it compounds: 30, 20, then 13.33.
  EXPECT_NEAR(MountAngles().x, 20.0f / 1.5f, 1e-3f);

  drone->transform().SetRotation(Euler(0.0f, 90.0f, 0.0f));
  // The drone's new heading and level roll must reach the mount within one frame.
  world.Frame();
  EXPECT_NEAR(MountAngles().y, 90.0f, 1e-3f);
  EXPECT_NEAR(MountAngles().z, 0.0f, 1e-3f);
}

TEST_F(GimbalTest, AnUpwardPitchIsKept) {
  HalfRotation& half = Mount(0.0f);
  mount->transform().SetRotation(Euler(-25.0f, 40.0f, 10.0f));
  world.Frames(3);
  // -25 reads back as 335, on the upward side. Three frames would expose any reduction, since even
  // one division would give about 223.
  EXPECT_NEAR(MountAngles().x, 335.0f, 1e-3f);
  EXPECT_NEAR(MountAngles().y, 40.0f, 1e-3f);
  // Shows that the component did run, so the kept pitch is not just the result of nothing
  // happening.
  EXPECT_NE(half.target.get(), nullptr);
}

TEST_F(GimbalTest, WithoutAParentNothingMoves) {
  engine::SceneObject& loose = Create("Loose Gimbal");
  // Pitched downward on purpose: with a parent, this 30 would shrink on the first frame.
  loose.transform().SetRotation(Euler(30.0f, 40.0f, 10.0f));
  const engine::Quat before = loose.transform().rotation();
  Add<HalfRotation>(loose);
  world.Frames(3);
  EXPECT_LT(DegreesApart(loose.transform().rotation(), before), 1e-3f);
}

}  // namespace
}  // namespace game::test
