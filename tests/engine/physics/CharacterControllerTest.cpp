// Character controllers: stopping at walls, sliding along them, standing on and following the
// ground, steps, and being seen by triggers.

#include <cmath>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

class CharacterControllerTest : public ::testing::Test {
 protected:
  // A floor at y = 0 and a mob whose capsule (radius 0.5, height 2) stands on it: the object's
  // origin at its feet, the capsule's centre one metre up.
  void SetUp() override {
    physics.Ground();
    mob = physics.Create("Mob", Vec3(0.0f, 0.02f, 0.0f))->AddComponent<CharacterController>();
    mob->center = Vec3(0.0f, 1.0f, 0.0f);
  }
  // A wall whose face towards the origin is the plane x = 5.
  void Wall() { physics.Box("Wall", Vec3(5.5f, 2.0f, 0.0f), Vec3(1.0f, 4.0f, 60.0f)); }

  PhysicsWorld physics;
  CharacterController* mob = nullptr;
};

TEST_F(CharacterControllerTest, StopsAtAWallOneRadiusFromIt) {
  Wall();
  const MoveResult result = mob->Move(Vec3(10.0f, 0.0f, 0.0f));
  EXPECT_TRUE(result.sides);
  EXPECT_NEAR(mob->transform().position().x, 5.0f - 0.5f, 0.03f);
  EXPECT_LE(mob->transform().position().x, 4.5f);
  EXPECT_NEAR(mob->transform().position().y, 0.0f, 0.03f);
  EXPECT_TRUE(mob->isGrounded());
  // Pushing on moves it no further.
  const float x = mob->transform().position().x;
  mob->Move(Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(mob->transform().position().x, x, 1e-3f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallMetAtAnAngle) {
  Wall();
  mob->Move(Vec3(10.0f, 0.0f, 10.0f));
  EXPECT_NEAR(mob->transform().position().x, 4.5f, 0.03f);
  EXPECT_NEAR(mob->transform().position().z, 10.0f, 0.1f);  // the part along the wall remains
}

TEST_F(CharacterControllerTest, WalksInSmallStepsAsMobsDo) {
  Wall();
  // Facing the wall, at 3 m/s for three seconds of frames.
  mob->transform().SetRotation(Euler(0.0f, 90.0f, 0.0f));
  for (int i = 0; i < 180; ++i) mob->Move(mob->transform().forward() * 3.0f * (1.0f / 60.0f));
  EXPECT_NEAR(mob->transform().position().x, 4.5f, 0.03f);
  EXPECT_NEAR(mob->transform().position().y, 0.0f, 0.03f);
  EXPECT_TRUE(mob->isGrounded());
}

TEST_F(CharacterControllerTest, LandsOnTheGroundAndStaysThere) {
  mob->transform().SetPosition(Vec3(0.0f, 3.0f, 0.0f));
  mob->Move(Vec3(0.0f, -1.0f, 0.0f));
  EXPECT_FALSE(mob->isGrounded());
  EXPECT_NEAR(mob->transform().position().y, 2.0f, 1e-3f);
  const MoveResult landing = mob->Move(Vec3(0.0f, -10.0f, 0.0f));
  EXPECT_TRUE(landing.below);
  EXPECT_TRUE(mob->isGrounded());
  EXPECT_NEAR(mob->transform().position().y, 0.0f, 0.03f);
  EXPECT_GE(mob->transform().position().y, 0.0f);
  mob->Move(Vec3(0.0f));
  EXPECT_TRUE(mob->isGrounded());
  EXPECT_NEAR(mob->transform().position().y, 0.0f, 0.03f);
}

TEST_F(CharacterControllerTest, ClimbsStepsUpToItsStepOffset) {
  struct Case {
    float stepHeight;
    bool climbs;
  };
  for (const Case& c : {Case{0.2f, true}, Case{0.6f, false}}) {
    SCOPED_TRACE(c.stepHeight);
    PhysicsWorld physics;
    physics.Ground();
    physics.Box("Step", Vec3(3.0f, c.stepHeight * 0.5f, 0.0f), Vec3(2.0f, c.stepHeight, 10.0f));
    auto* walker = physics.Create("Walker", Vec3(0.0f, 0.02f, 0.0f))->AddComponent<CharacterController>();
    walker->center = Vec3(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < 40; ++i) walker->Move(Vec3(0.05f, 0.0f, 0.0f));  // to x = 2
    if (c.climbs) {
      EXPECT_NEAR(walker->transform().position().x, 2.0f, 0.03f);
      EXPECT_NEAR(walker->transform().position().y, c.stepHeight, 0.03f);
    } else {
      EXPECT_NEAR(walker->transform().position().x, 2.0f - 0.5f, 0.03f);
      EXPECT_NEAR(walker->transform().position().y, 0.0f, 0.03f);
    }
  }
}

TEST_F(CharacterControllerTest, FollowsASlopeUpAndDown) {
  // A 20 degree ramp rising along +z from z = 2, then walked back down.
  const float angle = 20.0f;
  physics.Box("Ramp", Vec3(0.0f, 0.0f, 12.0f), Vec3(10.0f, 0.2f, 20.0f))
      ->transform()
      .SetRotation(Euler(-angle, 0.0f, 0.0f));
  auto heightAt = [&](float z) {
    return std::tan(glm::radians(angle)) * (z - 12.0f) + 0.1f / std::cos(glm::radians(angle));
  };
  for (int i = 0; i < 300; ++i) mob->Move(Vec3(0.0f, 0.0f, 0.05f));  // 15 m
  const float z = mob->transform().position().z;
  EXPECT_NEAR(z, 15.0f, 0.1f);
  // The capsule's lowest point touches the slope a little off its centre line.
  const float expected = heightAt(z) + 0.5f * (1.0f / std::cos(glm::radians(angle)) - 1.0f);
  EXPECT_NEAR(mob->transform().position().y, expected, 0.05f);
  EXPECT_TRUE(mob->isGrounded());
  for (int i = 0; i < 50; ++i) mob->Move(Vec3(0.0f, 0.0f, -0.05f));  // to z = 12.5
  EXPECT_NEAR(mob->transform().position().y,
              heightAt(mob->transform().position().z) + 0.5f * (1.0f / std::cos(glm::radians(angle)) - 1.0f),
              0.05f);
  EXPECT_TRUE(mob->isGrounded());
}

TEST_F(CharacterControllerTest, WalksOverATerrainTile) {
  // A tile rising along x (slope 0.25, about 14 degrees) from the floor's height.
  SceneObject* tile = physics.Create("Tile", Vec3(2.0f, 0.0f, -8.0f));
  tile->AddComponent<MeshCollider>()->SetMesh(Grid(16, 0.25f, 0.0f));
  mob->transform().SetRotation(Euler(0.0f, 90.0f, 0.0f));
  const float slopeCos = 1.0f / std::sqrt(1.0f + 0.25f * 0.25f);
  for (int i = 0; i < 300; ++i) {
    mob->Move(mob->transform().forward() * 2.0f * (1.0f / 60.0f));  // 10 m in all
    const float x = mob->transform().position().x;
    if (x < 3.0f) continue;
    // On the slope: its lowest sphere touches the plane slightly uphill of its centre.
    const float expected = 0.25f * (x - 2.0f) + 0.5f * (1.0f / slopeCos - 1.0f);
    ASSERT_NEAR(mob->transform().position().y, expected, 0.03f) << "at x = " << x;
    ASSERT_TRUE(mob->isGrounded()) << "at x = " << x;
  }
  EXPECT_NEAR(mob->transform().position().x, 10.0f, 0.05f);
}

TEST_F(CharacterControllerTest, TriggersSeeControllersWalkIn) {
  BoxCollider* zone = physics.Box("Zone", Vec3(3.0f, 1.0f, 0.0f), Vec3(1.0f, 2.0f, 1.0f), true);
  auto* zoneProbe = zone->object().AddComponent<ContactProbe>();
  auto* mobProbe = mob->object().AddComponent<ContactProbe>();
  physics.Step();
  EXPECT_TRUE(zoneProbe->heard.empty());
  mob->Move(Vec3(3.0f, 0.0f, 0.0f));  // walks right through the zone: it is no wall
  EXPECT_NEAR(mob->transform().position().x, 3.0f, 1e-3f);
  physics.Step();
  EXPECT_EQ(zoneProbe->heard, (std::vector<std::string>{"enter Mob"}));
  EXPECT_EQ(mobProbe->heard, (std::vector<std::string>{"enter Zone"}));
}

TEST_F(CharacterControllerTest, MovingBodiesCollideWithControllers) {
  Rigidbody* ball = physics.Ball("Ball", Vec3(-3.0f, 1.0f, 0.0f), 0.25f, false);
  auto* probe = ball->object().AddComponent<ContactProbe>();
  ball->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
  physics.Steps(30);
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"hit Mob"}));
  EXPECT_LT(ball->transform().position().x, -0.5f);
}

}  // namespace
}  // namespace engine::test
