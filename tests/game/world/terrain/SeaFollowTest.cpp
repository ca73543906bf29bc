// The sea follows the player across, keeping its height plus Distance.y every frame.

#include "game/world/terrain/SeaFollow.h"
#include "tests/game/world/terrain/TerrainTestSupport.h"

namespace game::test {
namespace {

using namespace engine;

// Each test loads the same scene, steps whole frames and compares the sea's exact position, x and
// z against the player's and y against its own earlier height.
TEST(SeaFollowTest, FollowsThePlayerAcrossAndKeepsItsHeight) {
  GameWorld world;
  world.Load("TerrainSea");
  world.Frame();
  SceneObject& sea = world.Object("Sea");
  EXPECT_EQ(sea.transform().position(), Vec3(31.0f, -3.0f, -47.0f));
  // The player's height of 40 must not reach the sea; x and z become -100 + 1 and 8 - 2.
  world.Object("Player").transform().SetPosition(Vec3(-100.0f, 40.0f, 8.0f));
  world.Frame();
  EXPECT_EQ(sea.transform().position(), Vec3(-99.0f, -3.0f, 6.0f));
}

TEST(SeaFollowTest, ARaisedDistanceLiftsTheSeaEveryFrame) {
  GameWorld world;
  world.Load("TerrainSea");
  SeaFollow& follow = world.Get<SeaFollow>("Sea");
  follow.Distance = Vec3(0.0f, 0.5f, 0.0f);
  // The lift accumulates: -3 + 4 * 0.5 = -1.
  world.Frames(4);
  EXPECT_EQ(world.Object("Sea").transform().position(), Vec3(30.0f, -1.0f, -45.0f));
}

TEST(SeaFollowTest, WithoutAPlayerItWaitsForOne) {
  GameWorld world;
  world.Load("TerrainSea");
  // Renaming hides the player from a lookup by name, which must be tried again after a miss.
  world.Object("Player").SetName("Somebody");
  world.Frame();
  EXPECT_EQ(world.Object("Sea").transform().position(), Vec3(0.0f, -3.0f, 0.0f));
  world.Object("Somebody").SetName("Player");
  world.Frame();
  EXPECT_EQ(world.Object("Sea").transform().position(), Vec3(31.0f, -3.0f, -47.0f));
}

}  // namespace
}  // namespace game::test
