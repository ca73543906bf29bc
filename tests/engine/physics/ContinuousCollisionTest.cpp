// Continuous collision: a flat, drone-sized body driven at a fixed velocity every step (as the
// flight model drives the drone) stops at thin floors, triangle meshes and thin walls at any
// speed up to 200 units a second, and says so with a collision; without it, it passes through.
// Moving along or away from a surface is never held back.

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

// The flattest drone in the catalogue: 0.62 wide, 0.12 high, 0.62 long.
const Vec3 kDroneSize(0.62f, 0.12f, 0.62f);

enum class Target { ThinFloor, MeshFloor, ThinWall };

struct Driven {
  Rigidbody* body = nullptr;
  ContactProbe* probe = nullptr;
  std::shared_ptr<Vec3> velocity;  // what game code sets before each step
};

// A body that game code sets to `velocity` before every step, rotation frozen.
Driven Drive(PhysicsWorld& physics, Vec3 start, Vec3 velocity, bool continuous) {
  SceneObject* o = physics.Create("Drone", start);
  o->AddComponent<BoxCollider>()->size = kDroneSize;
  auto* body = o->AddComponent<Rigidbody>();
  body->useGravity = false;
  body->FreezeRotation(true);
  body->continuousCollision = continuous;
  auto* probe = o->AddComponent<ContactProbe>();
  auto set = std::make_shared<Vec3>(velocity);
  o->AddComponent<StepHook>([body, set](StepHook&) { body->SetVelocity(*set); });
  return {body, probe, set};
}

// Builds the target; the surface the body meets is y = 0 for floors and z = 10 for the wall.
void Build(PhysicsWorld& physics, Target target) {
  switch (target) {
    case Target::ThinFloor:
      physics.Box("Target", Vec3(0.0f, -0.1f, 0.0f), Vec3(400.0f, 0.2f, 400.0f));
      break;
    case Target::MeshFloor: {
      SceneObject* tile = physics.Create("Target", Vec3(-200.0f, 0.0f, -200.0f));
      tile->AddComponent<MeshCollider>()->SetMesh(Grid(400, 0.0f, 0.0f));
      break;
    }
    case Target::ThinWall:
      physics.Box("Target", Vec3(0.0f, 0.0f, 10.05f), Vec3(400.0f, 400.0f, 0.1f));
      break;
  }
}

// How far the body's near side has passed the target's surface (positive: through it).
float PastSurface(Target target, const Rigidbody& body) {
  const Vec3 p = body.transform().position();
  if (target == Target::ThinWall) return p.z + kDroneSize.z * 0.5f - 10.0f;
  return -(p.y - kDroneSize.y * 0.5f);
}

struct Case {
  Target target;
  float speed;
  Vec3 direction;  // unit length
  const char* name;
};

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char ch : std::string(info.param.name)) {
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  }
  return name + "_" + std::to_string(static_cast<int>(info.param.speed));
}

std::string Describe(const Case& c) { return std::string(c.name) + " at " + std::to_string(c.speed); }

class ContinuousCollision : public testing::TestWithParam<Case> {};
class WithoutContinuousCollision : public testing::TestWithParam<Case> {};

TEST_P(ContinuousCollision, AFastBodyStopsAtTheSurfaceAndHitsIt) {
  const Case& c = GetParam();
  SCOPED_TRACE(Describe(c));
  PhysicsWorld physics;
  Build(physics, c.target);
  // Start so that the surface is crossed well inside a step: 7.3 steps away.
  const float distance = c.speed * kStep * 7.3f;
  const Vec3 surface = c.target == Target::ThinWall ? Vec3(0.0f, 0.0f, 10.0f) : Vec3(0.0f);
  const Vec3 start = surface - c.direction * (distance + 0.5f);
  Driven d = Drive(physics, start, c.direction * c.speed, true);
  physics.Steps(30);
  EXPECT_LT(PastSurface(c.target, *d.body), 0.05f) << "through the surface";
  EXPECT_GT(PastSurface(c.target, *d.body), -0.2f) << "stopped short of it";
  // Sliding on over a triangle mesh may meet it again later; the first meeting is what counts.
  EXPECT_GE(d.probe->Count("hit Target"), 1);
  if (c.target != Target::MeshFloor) {
    EXPECT_EQ(d.probe->Count("hit Target"), 1);
  }
}

TEST_P(WithoutContinuousCollision, TheSameBodyPassesThroughThinTargets) {
  const Case& c = GetParam();
  SCOPED_TRACE(Describe(c));
  PhysicsWorld physics;
  Build(physics, c.target);
  const Vec3 surface = c.target == Target::ThinWall ? Vec3(0.0f, 0.0f, 10.0f) : Vec3(0.0f);
  const Vec3 start = surface - c.direction * (c.speed * kStep * 7.3f + 0.5f);
  Driven d = Drive(physics, start, c.direction * c.speed, false);
  physics.Steps(30);
  EXPECT_GT(PastSurface(c.target, *d.body), 1.0f);
}

const Vec3 kDown(0.0f, -1.0f, 0.0f);
const Vec3 kForward(0.0f, 0.0f, 1.0f);
const Vec3 kDive = glm::normalize(Vec3(0.0f, -0.5f, 1.0f));
const Vec3 kGlance = glm::normalize(Vec3(0.3f, -0.1f, 1.0f));

INSTANTIATE_TEST_SUITE_P(
    Speeds, ContinuousCollision,
    testing::Values(Case{Target::ThinFloor, 10.0f, kDown, "drop on a thin floor"},
                    Case{Target::ThinFloor, 25.0f, kDown, "drop on a thin floor"},
                    Case{Target::ThinFloor, 60.0f, kDown, "drop on a thin floor"},
                    Case{Target::ThinFloor, 200.0f, kDown, "drop on a thin floor"},
                    Case{Target::ThinFloor, 200.0f, kDive, "dive onto a thin floor"},
                    Case{Target::ThinFloor, 200.0f, kGlance, "glancing dive onto a thin floor"},
                    Case{Target::MeshFloor, 25.0f, kDown, "drop on a triangle mesh"},
                    Case{Target::MeshFloor, 200.0f, kDive, "dive onto a triangle mesh"},
                    Case{Target::ThinWall, 50.0f, kForward, "flight into a thin wall"},
                    Case{Target::ThinWall, 200.0f, kForward, "flight into a thin wall"},
                    Case{Target::ThinWall, 150.0f, glm::normalize(Vec3(0.6f, 0.0f, 1.0f)),
                         "slanting flight into a thin wall"}),
    CaseName);

// Only what one step can skip: more than the body and the target together.
INSTANTIATE_TEST_SUITE_P(
    Speeds, WithoutContinuousCollision,
    testing::Values(Case{Target::ThinFloor, 60.0f, kDown, "drop on a thin floor"},
                    Case{Target::ThinFloor, 200.0f, kDive, "dive onto a thin floor"},
                    Case{Target::ThinWall, 200.0f, kForward, "flight into a thin wall"}),
    CaseName);

TEST(ContinuousCollisionTest, SlidingAlongAFloorItTouchesIsNotHeldBack) {
  PhysicsWorld physics;
  Build(physics, Target::ThinFloor);
  // Resting on the floor, then driven along it fast.
  Driven d = Drive(physics, Vec3(0.0f, kDroneSize.y * 0.5f, 0.0f), Vec3(0.0f, -0.5f, 0.0f), true);
  physics.Steps(20);
  const Vec3 rest = d.body->transform().position();
  ASSERT_NEAR(rest.y, kDroneSize.y * 0.5f, 0.1f);
  *d.velocity = Vec3(150.0f, -0.5f, 0.0f);
  physics.Steps(10);
  const Vec3 p = d.body->transform().position();
  EXPECT_NEAR(p.x - rest.x, 150.0f * kStep * 10, 150.0f * kStep * 1.5f);
  EXPECT_NEAR(p.y, rest.y, 0.1f);
}

TEST(ContinuousCollisionTest, LeavingASurfaceFastIsNotHeldBack) {
  PhysicsWorld physics;
  Build(physics, Target::ThinFloor);
  Driven d = Drive(physics, Vec3(0.0f, kDroneSize.y * 0.5f, 0.0f), Vec3(0.0f, 200.0f, 0.0f), true);
  physics.Steps(10);
  EXPECT_NEAR(d.body->transform().position().y, kDroneSize.y * 0.5f + 200.0f * kStep * 10, 1.0f);
}

}  // namespace
}  // namespace engine::test
