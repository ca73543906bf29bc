// Triggers: one enter per entry and one exit per leaving, heard on both sides and on the body's
// object; overlapping bounds alone do not count.

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

class TriggerTest : public ::testing::Test {
 protected:
  // A 2 x 2 x 2 trigger at the origin and a ball moving along x through it, without gravity.
  void SetUp() override {
    gate = physics.Box("Gate", Vec3(0.0f), Vec3(2.0f), true);
    gateProbe = gate->object().AddComponent<ContactProbe>();
    ball = physics.Ball("Ball", Vec3(-3.0f, 0.0f, 0.0f), 0.25f, false);
    ballProbe = ball->object().AddComponent<ContactProbe>();
  }

  PhysicsWorld physics;
  BoxCollider* gate = nullptr;
  ContactProbe* gateProbe = nullptr;
  Rigidbody* ball = nullptr;
  ContactProbe* ballProbe = nullptr;
};

TEST_F(TriggerTest, EntersOncePerEntryAndExitsOncePerLeaving) {
  ball->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
  physics.Steps(10);  // x = -2: not yet in
  EXPECT_TRUE(gateProbe->heard.empty());
  physics.Steps(10);  // x = -1: inside, and stays inside for a while
  EXPECT_EQ(gateProbe->heard, (std::vector<std::string>{"enter Ball"}));
  EXPECT_EQ(ballProbe->heard, (std::vector<std::string>{"enter Gate"}));
  physics.Steps(20);  // x = 1: still inside
  EXPECT_EQ(gateProbe->heard.size(), 1u);
  physics.Steps(20);  // x = 3: out
  EXPECT_EQ(gateProbe->heard, (std::vector<std::string>{"enter Ball", "exit Ball"}));
  EXPECT_EQ(ballProbe->heard, (std::vector<std::string>{"enter Gate", "exit Gate"}));

  ball->SetVelocity(Vec3(-5.0f, 0.0f, 0.0f));  // and back through
  physics.Steps(60);
  EXPECT_EQ(gateProbe->Count("enter Ball"), 2);
  EXPECT_EQ(gateProbe->Count("exit Ball"), 2);
  EXPECT_EQ(ballProbe->Count("enter Gate"), 2);
}

TEST_F(TriggerTest, OverlappingBoundsAloneDoNotCount) {
  // A sphere trigger and a small box inside its bounding box, beyond its surface.
  SceneObject* sphere = physics.Create("Sphere", Vec3(10.0f, 0.0f, 0.0f));
  auto* sphereCollider = sphere->AddComponent<SphereCollider>();
  sphereCollider->radius = 1.0f;
  sphereCollider->isTrigger = true;
  auto* sphereProbe = sphere->AddComponent<ContactProbe>();
  Rigidbody* corner = physics.Ball("Corner", Vec3(10.85f, 0.85f, 0.0f), 0.1f, false);
  physics.Steps(5);
  EXPECT_TRUE(sphereProbe->heard.empty());

  corner->transform().SetPosition(Vec3(10.5f, 0.0f, 0.0f));
  physics.Step();
  EXPECT_EQ(sphereProbe->heard, (std::vector<std::string>{"enter Corner"}));
}

TEST_F(TriggerTest, EachColliderOfABodyEntersAndTheBodysObjectHearsAll) {
  // A body whose two child colliders reach the trigger in the same step.
  SceneObject* drone = physics.Create("Drone", Vec3(-3.0f, 0.0f, 0.0f));
  auto* body = drone->AddComponent<Rigidbody>();
  body->useGravity = false;
  auto* droneProbe = drone->AddComponent<ContactProbe>();
  physics.Box("Left", Vec3(0.0f, 0.0f, -0.5f), Vec3(0.4f), false, drone);
  BoxCollider* right = physics.Box("Right", Vec3(0.0f, 0.0f, 0.5f), Vec3(0.4f), false, drone);
  auto* rightProbe = right->object().AddComponent<ContactProbe>();
  ball->transform().SetPosition(Vec3(0.0f, 50.0f, 0.0f));  // out of the way

  body->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
  physics.Steps(20);
  EXPECT_EQ(droneProbe->Count("enter Gate"), 2);
  EXPECT_EQ(rightProbe->heard, (std::vector<std::string>{"enter Gate"}));
  EXPECT_EQ(gateProbe->Count("enter Left"), 1);
  EXPECT_EQ(gateProbe->Count("enter Right"), 1);
  EXPECT_EQ(gateProbe->heard.size(), 2u);
}

TEST_F(TriggerTest, TriggerCarriedByABodyFindsStaticColliders) {
  physics.Box("Wall", Vec3(3.0f, 0.0f, 20.0f), Vec3(1.0f));
  SceneObject* sensorHolder = physics.Create("Sensor", Vec3(0.0f, 0.0f, 20.0f));
  auto* body = sensorHolder->AddComponent<Rigidbody>();
  body->useGravity = false;
  auto* sphere = sensorHolder->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 0.5f;
  auto* probe = sensorHolder->AddComponent<ContactProbe>();
  body->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
  physics.Steps(22);  // x = 2.2: into the wall, whose face is at 2.5
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"enter Wall"}));
}

TEST_F(TriggerTest, DisablingAColliderEndsItsOverlap) {
  physics.Steps(1);
  ball->transform().SetPosition(Vec3(0.0f));
  physics.Step();
  ASSERT_EQ(gateProbe->heard, (std::vector<std::string>{"enter Ball"}));
  ball->object().GetComponent<SphereCollider>()->SetEnabled(false);
  physics.Step();
  EXPECT_EQ(gateProbe->heard, (std::vector<std::string>{"enter Ball", "exit Ball"}));
  ball->object().GetComponent<SphereCollider>()->SetEnabled(true);
  physics.Step();
  EXPECT_EQ(gateProbe->Count("enter Ball"), 2);
}

TEST_F(TriggerTest, DestroyingAnObjectMidContactIsSafe) {
  // The ball rests inside the trigger and on a floor; the gate destroys it on entry.
  physics.Ground(-0.25f);
  ball->SetUseGravity(true);
  ball->transform().SetPosition(Vec3(0.0f));
  gateProbe->onEnter = [](ContactProbe& self, Collider& other) { self.Destroy(&other.object()); };
  physics.Frame();
  EXPECT_EQ(gateProbe->heard, (std::vector<std::string>{"enter Ball"}));
  EXPECT_EQ(physics.world.FindAny("Ball"), nullptr);
  physics.Frame();
  physics.Frame();
  EXPECT_EQ(gateProbe->heard.size(), 1u);  // nothing more about what is gone

  // A body destroyed while touching the floor and inside the trigger.
  gateProbe->onEnter = nullptr;
  Rigidbody* second = physics.Ball("Second", Vec3(0.0f), 0.25f);
  physics.Frame();
  ASSERT_EQ(gateProbe->Count("enter Second"), 1);
  physics.world.Destroy(&second->object());
  physics.Frame();
  physics.Frame();
  EXPECT_EQ(gateProbe->Count("exit Second"), 0);
  const auto below = physics.physics.Raycast(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f),
                                             100.0f, kAllLayers, TriggerHits::Ignore);
  ASSERT_TRUE(below);
  EXPECT_EQ(below->collider->object().name(), "Ground");
}

}  // namespace
}  // namespace engine::test
