// Props placed by code: a random size and heading at start, and settling onto the ground (a snap
// at the first check that finds ground, easing afterwards, standing on the ground's slope).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/physics/PrimitiveColliders.h"
#include "game/world/ambient/KeepOnTopOfTerrain.h"
#include "game/world/ambient/RandomPlacement.h"
#include "tests/game/world/ambient/AmbientTestSupport.h"

namespace game::test {
namespace {

using engine::Vec3;

struct SizeCase {
  // Despite the names these are plain factors: 0.5 means half size and 3.0 three times the size.
  float minPercent, maxPercent;
};

class RandSizeTest : public AmbientTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(RandSizeTest, ScalesAllAxesByOneFactorWithinTheRange) {
  const SizeCase& c = GetParam();
  std::vector<engine::SceneObject*> props;
  for (int i = 0; i < 100; ++i) {
    engine::SceneObject& prop = Create("Prop");
    // Three different lengths show whether one factor was used for all axes. A factor of 1.5 must
    // give (3, 4.5, 6), and dividing x by 2 recovers it.
    prop.transform().SetLocalScale(Vec3(2.0f, 3.0f, 4.0f));
    auto& size = Add<RandSize>(prop);
    size.minPercent = c.minPercent;
    size.maxPercent = c.maxPercent;
    props.push_back(&prop);
  }
  world.Frame();
  float lowest = 1e9f, highest = -1e9f;
  for (engine::SceneObject* prop : props) {
    const Vec3 s = prop->transform().localScale();
    const float factor = s.x / 2.0f;
    EXPECT_NEAR(s.y, 3.0f * factor, 1e-5f);
    EXPECT_NEAR(s.z, 4.0f * factor, 1e-5f);
    lowest = std::min(lowest, factor);
    highest = std::max(highest, factor);
  }
  EXPECT_GE(lowest, c.minPercent - 1e-6f);
  EXPECT_LE(highest, c.maxPercent + 1e-6f);
  // A hundred draws cover most of a real range.
  const float span = c.maxPercent - c.minPercent;
  // For the range 1 to 3 the draws must spread over at least 1.6, which rules out a constant or a
  // narrow draw. For 2 to 2 the span is 0 and the check holds trivially.
  EXPECT_GE(highest - lowest, 0.8f * span);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandSizeTest,
                         ::testing::Values(SizeCase{0.5f, 1.0f}, SizeCase{1.0f, 3.0f}, SizeCase{2.0f, 2.0f}));

TEST_F(AmbientTest, RandYRotationGivesAWholeDegreeHeadingAndNoTiltFromUpright) {
  std::vector<engine::SceneObject*> props;
  for (int i = 0; i < 100; ++i) {
    engine::SceneObject& prop = Create("Tree");
    Add<RandYRotation>(prop);
    props.push_back(&prop);
  }
  world.Frame();
  std::set<int> headings;
  for (engine::SceneObject* prop : props) {
    const Vec3 e = prop->transform().eulerAngles();
    const float heading = e.y;
    EXPECT_GE(heading, 0.0f);
    EXPECT_LT(heading, 360.0f);
    EXPECT_NEAR(heading, std::round(heading), 1e-2f);
    // A level angle may read as slightly above 0 or slightly below 360. Shifting by 180 before
    // wrapping puts both next to 180, so one tolerance covers them.
    EXPECT_NEAR(engine::WrapAngle360(e.x + 180.0f), 180.0f, 1e-3f);
    EXPECT_NEAR(engine::WrapAngle360(e.z + 180.0f), 180.0f, 1e-3f);
    // The remainder makes a heading such as 359.996, which rounds to 360, count as 0 and not as an
    // extra heading.
    headings.insert(static_cast<int>(std::lround(heading)) % 360);
  }
  // A hundred even draws from 360 values give about 87 different ones on average, so 60 leaves a
  // wide margin for repeats.
  EXPECT_GT(headings.size(), 60u) << "a hundred draws from 360 headings";
}

TEST_F(AmbientTest, RandYRotationTipsATiltedPropByLessThanADegree) {
  engine::SceneObject& prop = Create("Leaning Tree");
  const engine::Quat start = engine::Euler(20.0f, 0.0f, 0.0f);
  prop.transform().SetRotation(start);
  Add<RandYRotation>(prop);
  world.Frame();
  // Apart from the heading, the extra turn is (qx, 0, qz) degrees with qx = sin(10 degrees).
  const Vec3 startUp = engine::UpOf(start);
  // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN,
  // hence the clamp. Since sin(10 degrees) is about 0.174, the expected tilt is small but not
  // zero.
  const float tilt = glm::degrees(std::acos(std::clamp(glm::dot(startUp, prop.transform().up()), -1.0f, 1.0f)));
  EXPECT_GT(tilt, 0.0f);
  EXPECT_LT(tilt, 1.0f);
}

class SettleTest : public AmbientTest {
 protected:
  // A 100 x 100 slab whose top is at height 2, on the given layer, tilted about z.
  engine::SceneObject& Ground(int layer, float tiltDegrees = 0.0f) {
    // The centre at 1.5 plus half the thickness of 1 puts the top at 2. This holds for a level
    // slab; a tilted one turns about its centre, so its surface height varies with x.
    engine::SceneObject& ground = Create("Ground", Vec3(0.0f, 1.5f, 0.0f));
    ground.SetLayer(layer);
    ground.transform().SetRotation(engine::Euler(0.0f, 0.0f, tiltDegrees));
    Add<engine::BoxCollider>(ground).size = Vec3(100.0f, 1.0f, 100.0f);
    return ground;
  }
  KeepOnTopOfTerrain& Settler(Vec3 position, float radius = 0.0f) {
    engine::SceneObject& prop = Create("Building", position);
    auto& keep = Add<KeepOnTopOfTerrain>(prop);
    keep.radius = radius;
    return keep;
  }
  float Height(const KeepOnTopOfTerrain& keep) const { return keep.transform().position().y; }
};

TEST_F(SettleTest, SnapsAtTheFirstCheckThenEasesByTheFrameTime) {
  Ground(3);
  KeepOnTopOfTerrain& keep = Settler(Vec3(5.0f, 100.0f, -3.0f), 0.5f);
  // Two frames are 0.033 s, still short of the first check; the run below adds three more and
  // passes it.
  world.Frames(2);
  EXPECT_FLOAT_EQ(Height(keep), 100.0f) << "the first check comes 0.05 s after the start";
  world.Run(0.05);
  EXPECT_FALSE(keep.first);
  // The radius is added to the ground height: 2 + 0.5 = 2.5. Only y changes, as the x and z checks
  // show.
  EXPECT_NEAR(Height(keep), 2.5f, 1e-4f);
  EXPECT_FLOAT_EQ(keep.transform().position().x, 5.0f);
  EXPECT_FLOAT_EQ(keep.transform().position().z, -3.0f);

  keep.transform().SetPosition(Vec3(5.0f, 20.5f, -3.0f));
  keep.Check();  // called directly, as a mob does after a teleport
  // The first check is spent, so this one eases: the gap is 20.5 - 2.5 = 18, and one frame of 1/60
  // s closes 18 / 60 = 0.3 of it, leaving 20.2.
  EXPECT_NEAR(Height(keep), 20.5f - 18.0f / 60.0f, 1e-3f);
  // A direct call leaves the regular checks in place.
  EXPECT_TRUE(keep.IsScheduled("Check"));
}

TEST_F(SettleTest, InstantSnapsEveryTime) {
  Ground(3);
  KeepOnTopOfTerrain& keep = Settler(Vec3(0.0f, 50.0f, 0.0f));
  keep.Instant = true;
  world.Run(0.1);
  keep.transform().SetPosition(Vec3(0.0f, 9.0f, 0.0f));
  // The first snap has already happened during the run. Without Instant this call would ease by
  // only 7 / 60, to about 8.88, instead of landing on 2.
  keep.Check();
  EXPECT_NEAR(Height(keep), 2.0f, 1e-4f);
}

TEST_F(SettleTest, GroundOnALayerOutsideTheMaskIsNotFound) {
  Ground(0);
  KeepOnTopOfTerrain& keep = Settler(Vec3(0.0f, 50.0f, 0.0f));
  world.Run(1.2);
  EXPECT_FLOAT_EQ(Height(keep), 50.0f);
  EXPECT_TRUE(keep.first) << "the snap waits for the first check that finds ground";
  // The value 1 has only bit 0 set, which selects layer 0, where this ground lies. As first is
  // still true, the next check snaps all the way down; easing would have moved the prop by just 48
  // / 60 = 0.8.
  keep.mask = engine::LayerMask{1};
  keep.Check();
  EXPECT_NEAR(Height(keep), 2.0f, 1e-4f);
}

TEST_F(SettleTest, StandsPerpendicularToASlopeUnlessToldNotTo) {
  engine::SceneObject& ground = Ground(3, 20.0f);
  const Vec3 slopeUp = ground.transform().up();
  KeepOnTopOfTerrain& aligned = Settler(Vec3(0.0f, 60.0f, 0.0f));
  KeepOnTopOfTerrain& upright = Settler(Vec3(1.0f, 60.0f, 0.0f));
  upright.AlignWithNormal = false;
  world.Run(0.1);
  // A dot product above 0.99999 allows about a quarter of a degree. On this 20 degree slope the
  // two up directions have a dot product near 0.94, so neither prop could pass the other's check.
  EXPECT_GT(glm::dot(aligned.transform().up(), slopeUp), 0.99999f);
  EXPECT_GT(glm::dot(upright.transform().up(), engine::kWorldUp), 0.99999f);
}

}  // namespace
}  // namespace game::test
