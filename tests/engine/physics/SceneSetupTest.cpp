// Physics components as scene files write them: every setting by its registered name.

#include "engine/scene/SceneManager.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/ContentFolder.h"

namespace engine::test {
namespace {

// Loads a scene written as text and checks that component settings given by name reach the live
// components, then that those components work in a simulation. The fixture writes the text to a
// content folder and points a scene manager, which fills the physics world, at that folder. The
// test loads the scene, looks objects up by name, steps the world and casts a ray at the ground.
constexpr const char* kScene = R"(
[[object]]
name = "Ground"
layer = 3
position = [0, -0.5, 0]
  [[object.component]]
  type = "BoxCollider"
  size = [20, 1, 20]

[[object]]
name = "Crate"
position = [0, 3, 0]
  [[object.component]]
  type = "Rigidbody"
  mass = 2
  drag = 0.5
  angularDrag = 0.2
  useGravity = true
  isKinematic = false
  freezeRotationX = true
  freezeRotationY = true
  freezeRotationZ = true
  freezePositionX = true
  freezePositionY = false
  freezePositionZ = true
  continuousCollision = true
  interpolate = false
  [[object.component]]
  type = "BoxCollider"
  center = [0, 0.5, 0]
  size = [1, 1, 1]
  isTrigger = false

[[object]]
name = "Zone"
position = [5, 0, 0]
  [[object.component]]
  type = "SphereCollider"
  radius = 2
  isTrigger = true
  [[object.component]]
  type = "CapsuleCollider"
  radius = 0.25
  height = 3
  direction = 0
  [[object.component]]
  type = "MeshCollider"
  mesh = ""
  convex = true

[[object]]
name = "Mob"
position = [-5, 0, 0]
  [[object.component]]
  type = "CharacterController"
  radius = 0.4
  height = 1.8
  center = [0, 0.9, 0]
  stepOffset = 0.25
  slopeLimit = 40
  skinWidth = 0.02
)";

class SceneSetupTest : public ::testing::Test {
 protected:
  SceneSetupTest() : scenes_(physics_.world, physics_.log) {
    content_.Write("scenes/Physics.toml", kScene);
    scenes_.SetContentRoots({content_.path()});
  }

  // Members are built in this order and destroyed in reverse: the scene manager is constructed
  // from the world and log in physics_, so it must come after it.
  ContentFolder content_;
  PhysicsWorld physics_;
  SceneManager scenes_;
};

TEST_F(SceneSetupTest, SettingsByNameMakeWorkingComponents) {
  std::vector<std::string> errors;
  // LoadNow is given the bare name Physics, which matches the file written as scenes/Physics.toml.
  // The message is taken from the list only when there is one, as front() on an empty vector is
  // undefined.
  ASSERT_TRUE(scenes_.LoadNow("Physics", &errors)) << (errors.empty() ? "" : errors.front());
  auto* crate = physics_.world.Find("Crate")->GetComponent<Rigidbody>();
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->mass, 2.0f);
  EXPECT_EQ(crate->drag, 0.5f);
  EXPECT_TRUE(crate->freezeRotationY && crate->freezePositionX && !crate->freezePositionY);
  EXPECT_TRUE(crate->continuousCollision);
  EXPECT_FALSE(crate->interpolate);
  auto* capsule = physics_.world.Find("Zone")->GetComponent<CapsuleCollider>();
  EXPECT_EQ(capsule->direction, 0);
  EXPECT_EQ(capsule->height, 3.0f);
  EXPECT_TRUE(physics_.world.Find("Zone")->GetComponent<SphereCollider>()->isTrigger);
  EXPECT_TRUE(physics_.world.Find("Zone")->GetComponent<MeshCollider>()->convex);
  auto* mob = physics_.world.Find("Mob")->GetComponent<CharacterController>();
  EXPECT_EQ(mob->slopeLimit, 40.0f);
  EXPECT_TRUE(VecNear(mob->center, Vec3(0.0f, 0.9f, 0.0f)));

  // Three seconds of 0.02 s steps leave ample time for the three-metre fall and for settling. Only
  // y is free to move, as the scene freezes x and z.
  physics_.Steps(150);
  // Dropped onto the ground: its box's bottom (half a metre below its centre offset) rests on y = 0.
  EXPECT_NEAR(crate->transform().position().y, 0.0f, 0.02f);
  // Multiplying by (1, 0, 1) drops the height and leaves the two frozen axes, which must still be
  // at their starting zero.
  EXPECT_TRUE(VecNear(crate->transform().position() * Vec3(1.0f, 0.0f, 1.0f), Vec3(0.0f)));
  // The point (3, 3) lies on the 20-wide ground but clear of the crate and of the zone, whose
  // sphere of radius 2 is centred about 3.6 away, so the ground's layer is the one read.
  const auto hit = physics_.physics.Raycast(Vec3(3.0f, 5.0f, 3.0f), Vec3(0.0f, -1.0f, 0.0f));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->object().layer(), 3);
}

}  // namespace
}  // namespace engine::test
