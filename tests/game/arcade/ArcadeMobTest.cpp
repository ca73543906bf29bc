// Projectiles and mobs: a shot's end on the terrain and after five seconds, a shot through other
// triggers, a shot on a mob; mobs wandering between waypoints, brought back near the ship when
// they stray or fall and settled on the ground, and stopping for good after touching the ship.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/scene/SceneManager.h"
#include "game/arcade/Projectile.h"
#include "game/gameplay/GameManager.h"
#include "game/world/ambient/KeepOnTopOfTerrain.h"
#include "tests/game/arcade/ArcadeTestSupport.h"

namespace game::test {
namespace {

using engine::Vec3;

// --- Projectiles -----------------------------------------------------------------------------

TEST_F(ArcadeTest, AShotThatMeetsNothingIsGoneFiveSecondsAfterItStarted) {
  shipTransform().SetPosition(Vec3(0.0f, 60.0f, 0.0f));  // level, high above the sand
  ship().Fire();
  ASSERT_EQ(Shots(), 1);
  // The checks at 4.9 s and 5.1 s close in on the five second lifetime from both sides.
  world.Run(4.9);
  EXPECT_EQ(Shots(), 1);
  world.Run(0.2);
  EXPECT_EQ(Shots(), 0);
}

TEST_F(ArcadeTest, AShotEndsOnTheTerrain) {
  shipTransform().SetLocalRotation(engine::Euler(90.0f, 0.0f, 0.0f));  // nose down, 10 above the sand
  ship().Fire();
  ASSERT_EQ(Shots(), 1);
  // One second is far less than a shot's five second lifetime, so a missing shot must have met the
  // sand.
  world.Run(1.0);
  EXPECT_EQ(Shots(), 0);
}

// The gate spans z 11 to 13 and is 20 wide and high around the line of fire, so the shot cannot
// miss it. Its tag is what sets it apart from terrain.
TEST_F(ArcadeTest, AShotFliesOnThroughATriggerThatIsNotTerrain) {
  shipTransform().SetPosition(Vec3(0.0f, 60.0f, 0.0f));
  engine::SceneObject* gate = world.engine().world().CreateObject("Gate");
  gate->SetTag("Goal");
  gate->transform().SetPosition(Vec3(0.0f, 60.0f, 12.0f));
  auto* box = gate->AddComponent<engine::BoxCollider>();
  box->size = Vec3(20.0f, 20.0f, 2.0f);
  box->isTrigger = true;
  ship().Fire();
  world.Run(1.0);
  auto shots = world.engine().world().FindAllWithTag("Projectile");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_GT(shots[0]->transform().position().z, 20.0f) << "past the gate";
}

// The mob stands 14 ahead at the height of the gun's ship. Being sent off puts it at least 250
// away along both x and z, so at least about 353 in all, which is why 300 is a sure lower bound.
TEST_F(ArcadeTest, AShotOnAMobScoresAndSendsTheMobOff) {
  shipTransform().SetPosition(Vec3(0.0f, 1.2f, 0.0f));
  Mob& mob = SpawnMob(Vec3(0.0f, 1.2f, 14.0f));
  ship().Fire();
  world.Run(0.6);
  EXPECT_EQ(Shots(), 0);
  EXPECT_EQ(world.Get<GameManager>("Game Manager").Score, Mob::kShotPoints);
  EXPECT_GT(engine::Distance(mob.transform().position(), shipTransform().position()), 300.0f);
}

// --- Mobs ------------------------------------------------------------------------------------

TEST_F(ArcadeTest, AMobStartsNearTheShipOnTheGroundWithAWaypointNearItself) {
  // The spawn point is far outside the range mobs may keep from the ship, so the first frame has
  // to bring this one back.
  engine::SceneObject* o = world.engine().scenes().Spawn("Mobs/Crawler", Vec3(3000.0f, 50.0f, 0.0f),
                                                          engine::IdentityRotation());
  ASSERT_TRUE(o);
  world.Frame();
  const Mob& mob = *o->GetComponent<Mob>();
  const Vec3 p = o->transform().position();
  const Vec3 ship = shipTransform().position();
  EXPECT_GE(std::abs(p.x - ship.x), 250.0f);
  EXPECT_LT(std::abs(p.x - ship.x), 500.0f);
  EXPECT_GE(std::abs(p.z - ship.z), 250.0f);
  EXPECT_LT(std::abs(p.z - ship.z), 500.0f);
  EXPECT_NEAR(p.y, o->GetComponent<KeepOnTopOfTerrain>()->radius, 0.05f) << "settled onto the sand";
  // A waypoint is under 200 away along each axis, at most about 283 across the diagonal. One
  // chosen around the spawn point, before the move, would be thousands away and fail here.
  EXPECT_LT(engine::Distance(p, mob.wayPoint), 300.0f);
}

TEST_F(ArcadeTest, TeleportPutsTheMobTwoHundredFiftyToFiveHundredFromTheShipAlongEachAxis) {
  Mob& mob = SpawnMob(Vec3(0.0f));
  // The ship is moved off the origin so that distances measured from the origin instead of the
  // ship would fail.
  shipTransform().SetPosition(Vec3(100.0f, 10.0f, -40.0f));
  bool sides[2][2] = {};
  for (int i = 0; i < 200; ++i) {
    mob.Teleport(500);
    const Vec3 d = mob.transform().position() - shipTransform().position();
    ASSERT_GE(std::abs(d.x), 250.0f);
    ASSERT_LT(std::abs(d.x), 500.0f);
    ASSERT_GE(std::abs(d.z), 250.0f);
    ASSERT_LT(std::abs(d.z), 500.0f);
    // No frame runs between the calls, so Teleport itself must set the mob on the ground rather
    // than leave it at the ship's height of 10.
    ASSERT_NEAR(mob.transform().position().y, 1.2f, 0.05f);
    // The comparisons index the table as 0 or 1, one cell for each quarter. If the quarters are
    // equally likely, 200 tries practically cannot miss one.
    sides[d.x > 0][d.z > 0] = true;
  }
  EXPECT_TRUE(sides[0][0] && sides[0][1] && sides[1][0] && sides[1][1]) << "all four quarters round the ship";
}

// The mob stands away from the origin and no frame moves it between calls, so the offsets show
// that waypoints are taken from its own position. The height is copied, not computed, hence the
// exact comparison.
TEST_F(ArcadeTest, AWaypointLiesOneToTwoHundredAwayAlongEachAxisAtTheMobsOwnHeight) {
  Mob& mob = SpawnMob(Vec3(20.0f, 1.2f, 30.0f));
  for (int i = 0; i < 200; ++i) {
    mob.GetNewWayPoint();
    const Vec3 d = mob.wayPoint - mob.transform().localPosition();
    ASSERT_GE(std::abs(d.x), 100.0f);
    ASSERT_LT(std::abs(d.x), 200.0f);
    ASSERT_GE(std::abs(d.z), 100.0f);
    ASSERT_LT(std::abs(d.z), 200.0f);
    ASSERT_EQ(d.y, 0.0f);
  }
}

TEST_F(ArcadeTest, AMobWalksTowardsItsWaypointTurningOnlyAboutTheVertical) {
  Mob& mob = SpawnMob(Vec3(0.0f, 1.2f, 60.0f));
  // The waypoint has the mob's own z, so the whole walk shows in x. It lies nearly 39 higher, and
  // facing it directly would tilt forward.y to about 0.25.
  mob.wayPoint = Vec3(150.0f, 40.0f, 60.0f);
  world.Run(1.0);
  const Vec3 p = mob.transform().position();
  EXPECT_NEAR(p.x, mob.Speed * 1.0f, 0.5f);
  EXPECT_NEAR(p.z, 60.0f, 1e-2f);
  EXPECT_NEAR(p.y, 1.2f, 0.05f);
  EXPECT_NEAR(mob.transform().forward().y, 0.0f, 1e-4f) << "upright, not looking up at the waypoint";
}

// With the time scale at zero, a timer running on game time would never come due; the change
// between 4.9 s and 5.1 s proves it uses unscaled time.
TEST_F(ArcadeTest, AMobPicksANewWaypointEveryFiveSecondsOfWallClock) {
  Mob& mob = SpawnMob(Vec3(0.0f, 1.2f, 60.0f));
  const Vec3 first = mob.wayPoint;
  world.time().SetTimeScale(0.0f);  // the wall clock runs on
  world.Run(4.9);
  EXPECT_EQ(mob.wayPoint, first);
  world.Run(0.2);
  EXPECT_NE(mob.wayPoint, first);
}

// The offset is measured from the ship, not from the origin.
struct StrayCase {
  const char* name;
  Vec3 offset;
  bool teleported;
};
// GoogleTest finds this by its name and prints the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const StrayCase& c, std::ostream* os) { *os << c.name; }

class ArcadeStray : public ArcadeTest, public testing::WithParamInterface<StrayCase> {};

TEST_P(ArcadeStray, AMobTooFarFromTheShipOrBelowTheWorldIsBroughtBackOnItsNextFrame) {
  const StrayCase& c = GetParam();
  Mob& mob = SpawnMob(Vec3(0.0f));
  const Vec3 placed = shipTransform().position() + c.offset;
  mob.transform().SetPosition(placed);
  world.Frame();
  const float moved = engine::Distance(mob.transform().position(), placed);
  if (c.teleported) {
    // The shortest possible move is for the mob below the world: from 30 away along x to at least
    // 250, so 220 or more.
    EXPECT_GT(moved, 100.0f);
    // The farthest landing place is the corner at 500 by 500, about 707 from the ship.
    EXPECT_LT(engine::Distance(mob.transform().position(), shipTransform().position()), 750.0f);
  } else {
    // The mob may still walk for the one frame, so it is not expected to be exactly in place.
    EXPECT_LT(moved, 1.0f);
  }
}

// The ship starts 10 above the sand, so -8.8 gives a mob's standing height of 1.2. The first two
// rows lie on either side of the distance limit; the third is only about 115 from the ship, so its
// depth alone must bring it back.
INSTANTIATE_TEST_SUITE_P(Distances, ArcadeStray,
                         testing::Values(StrayCase{"At800", Vec3(800.0f, -8.8f, 0.0f), true},
                                         StrayCase{"At740", Vec3(0.0f, -8.8f, 740.0f), false},
                                         StrayCase{"BelowTheWorld", Vec3(30.0f, -111.0f, 0.0f), true}),
                         [](const testing::TestParamInfo<StrayCase>& row) { return std::string(row.param.name); });

TEST_F(ArcadeTest, AMobThatTouchedTheShipStaysWhereItIsForTheRestOfTheScene) {
  shipTransform().SetPosition(Vec3(0.0f, 2.0f, 0.0f));
  Mob& mob = SpawnMob(Vec3(0.0f, 1.2f, 1.5f));
  world.Frames(3);
  ASSERT_TRUE(ship().Dead);
  ASSERT_TRUE(mob.Stopped);
  const Vec3 where = mob.transform().position();
  shipTransform().SetPosition(Vec3(5000.0f, 10.0f, 0.0f));  // far enough to be teleported, were it alive
  mob.wayPoint = Vec3(100.0f, 1.2f, 100.0f);
  // Six seconds outlast the five second waypoint timer, so a mob still alive would have walked,
  // chosen a new waypoint or been teleported to the distant ship.
  world.Run(6.0);
  EXPECT_LT(engine::Distance(mob.transform().position(), where), 1e-3f);
}

}  // namespace
}  // namespace game::test
