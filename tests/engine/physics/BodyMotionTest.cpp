// Rigid bodies: gravity, velocity and forces set by game code, constraints, kinematic moves,
// drawing between steps and repeatability.

#include <cmath>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

TEST(BodyMotionTest, WithoutGravityABodyKeepsItsVelocity) {
  // The slow 0.3 m/s drift is the one most easily mistaken for rest; it must still cover 0.6 m in
  // the two seconds.
  for (const Vec3 velocity : {Vec3(0.0f), Vec3(3.0f, 0.0f, -2.0f), Vec3(0.0f, 4.0f, 1.0f), Vec3(0.3f, 0.0f, 0.0f)}) {
    SCOPED_TRACE(::testing::Message() << velocity.x << "," << velocity.y << "," << velocity.z);
    PhysicsWorld physics;
    Rigidbody* body = physics.Ball("Ball", Vec3(1.0f, 2.0f, 3.0f), 0.5f, false);
    body->SetVelocity(velocity);
    physics.Steps(100);  // two seconds, long enough to fall asleep if it could
    EXPECT_TRUE(VecNear(body->transform().position(), Vec3(1.0f, 2.0f, 3.0f) + velocity * 2.0f, 1e-3f));
    EXPECT_TRUE(VecNear(body->velocity(), velocity, 1e-5f));
  }
}

// Fifty steps of 0.02 s make t one second, so the ball falls about 4.9 m and reaches 9.81 m/s. The
// position tolerance allows for the error of stepping; the velocity has no such error and is held
// to a tight bound.
TEST(BodyMotionTest, WithGravityABodyFallsByHalfGTSquared) {
  PhysicsWorld physics;
  Rigidbody* body = physics.Ball("Ball", Vec3(0.0f, 100.0f, 0.0f));
  physics.Steps(50);
  const float t = 50 * kStep;
  const float fallen = 100.0f - body->transform().position().y;
  // Stepping adds one step's worth of velocity at most.
  EXPECT_NEAR(fallen, 0.5f * 9.81f * t * t, 9.81f * t * kStep);
  EXPECT_NEAR(body->velocity().y, -9.81f * t, 1e-3f);

  // Turning gravity off stops the acceleration but not the motion: at 9.81 m/s, ten more steps
  // cover about 1.96 m.
  body->SetUseGravity(false);
  const float before = body->transform().position().y;
  physics.Steps(10);
  EXPECT_NEAR(body->transform().position().y, before - 9.81f * t * 10 * kStep, 1e-3f);
}

// After one second the velocity equals the gravity vector in numbers, which makes the sideways
// part easy to check too.
TEST(BodyMotionTest, GravityComesFromTheSettings) {
  PhysicsSettings settings;
  settings.gravity = Vec3(1.0f, -2.0f, 0.0f);
  PhysicsWorld physics(settings);
  Rigidbody* body = physics.Ball("Ball", Vec3(0.0f));
  physics.Steps(50);
  EXPECT_TRUE(VecNear(body->velocity(), Vec3(1.0f, -2.0f, 0.0f), 1e-4f));
  // The change applies to a running world. Zero gravity must leave the speed already gained as it
  // is.
  physics.physics.SetGravity(Vec3(0.0f));
  physics.Steps(5);
  EXPECT_TRUE(VecNear(body->velocity(), Vec3(1.0f, -2.0f, 0.0f), 1e-4f));
}

TEST(BodyMotionTest, VelocitySetDuringAPhysicsStepMovesTheBodyInThatStep) {
  PhysicsWorld physics;
  Rigidbody* body = physics.Ball("Ball", Vec3(0.0f), 0.5f, false);
  body->object().AddComponent<StepHook>([body](StepHook& hook) {
    // Hook steps count from 1, so this runs in the third step. The hook has to run before bodies
    // are moved: the ball is still at the origin after two steps and at 10 * 0.02 = 0.2 m after
    // the third.
    if (hook.steps == 3) body->SetVelocity(Vec3(0.0f, 0.0f, 10.0f));
  });
  physics.Steps(2);
  EXPECT_TRUE(VecNear(body->transform().position(), Vec3(0.0f)));
  physics.Step();
  EXPECT_TRUE(VecNear(body->transform().position(), Vec3(0.0f, 0.0f, 10.0f * kStep)));
}

TEST(BodyMotionTest, ForcesActByMode) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step, for 10 units on a 2 kg body
  };
  // For 10 units on 2 kg and a step of 0.02 s, the speeds are 0.1 for Force, 0.2 for Acceleration,
  // 5 for Impulse and 10 for VelocityChange. Force and Impulse divide by mass; Force and
  // Acceleration are scaled by the step.
  for (const Case& c : {Case{ForceMode::Force, 10.0f / 2.0f * kStep},
                        Case{ForceMode::Acceleration, 10.0f * kStep},
                        Case{ForceMode::Impulse, 10.0f / 2.0f},
                        Case{ForceMode::VelocityChange, 10.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PhysicsWorld physics;
    Rigidbody* body = physics.Ball("Ball", Vec3(0.0f), 0.5f, false);
    body->mass = 2.0f;
    // Turned a quarter to the right: its forward is world +x.
    body->transform().SetRotation(Euler(0.0f, 90.0f, 0.0f));
    // The case is captured by value, so the hook owns its copy. It acts in the first step alone,
    // which lets the second step show whether anything lingers.
    body->object().AddComponent<StepHook>([body, c](StepHook& hook) {
      // The force is given along the body's own +z, and the quarter turn makes that world +x. A
      // force taken in world axes would show up in z instead.
      if (hook.steps == 1) body->AddRelativeForce(Vec3(0.0f, 0.0f, 10.0f), c.mode);
    });
    physics.Step();
    EXPECT_TRUE(VecNear(body->velocity(), Vec3(c.expectedSpeed, 0.0f, 0.0f), 1e-4f));
    physics.Step();  // forces last one step; the others were over at once
    EXPECT_TRUE(VecNear(body->velocity(), Vec3(c.expectedSpeed, 0.0f, 0.0f), 1e-4f));
  }
}

TEST(BodyMotionTest, DragSlowsTheBodyEachStep) {
  PhysicsWorld physics;
  Rigidbody* body = physics.Ball("Ball", Vec3(0.0f), 0.5f, false);
  body->drag = 2.0f;
  body->SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
  physics.Steps(3);
  // Drag divides the speed by 1 + drag * step in each step: 1.04 here, so 10 becomes about 8.89
  // after three steps. An exponential decay would give about 8.87 and fail this tolerance.
  EXPECT_NEAR(body->velocity().x, 10.0f / std::pow(1.0f + 2.0f * kStep, 3.0f), 1e-4f);
}

TEST(BodyMotionTest, FrozenRotationKeepsTheRotationGameCodeSets) {
  // The body slides into a tilted block off-centre: the contact would turn a free body.
  PhysicsWorld physics;
  physics.Ground();
  BoxCollider* block = physics.Box("Block", Vec3(3.0f, 0.5f, 0.3f), Vec3(1.0f, 1.0f, 1.0f));
  block->transform().SetRotation(Euler(0.0f, 30.0f, 20.0f));
  SceneObject* drone = physics.Create("Drone", Vec3(0.0f, 0.55f, 0.0f));
  drone->AddComponent<BoxCollider>()->size = Vec3(1.0f);
  auto* body = drone->AddComponent<Rigidbody>();
  body->FreezeRotation(true);
  Quat set = IdentityRotation();
  // The hook captures by reference, so the loop below compares with the rotation set in the step
  // just taken, four degrees further each time.
  drone->AddComponent<StepHook>([&](StepHook& hook) {
    set = Euler(0.0f, 4.0f * static_cast<float>(hook.steps), 0.0f);
    hook.transform().SetRotation(set);
    // Keeping the current vertical velocity lets gravity and the ground contact go on acting;
    // writing zero would cancel them each step.
    body->SetVelocity(Vec3(4.0f, body->velocity().y, 0.0f));
  });
  for (int i = 0; i < 40; ++i) {
    physics.Step();
    // Checked after every step, as a contact could turn the body for a moment and the next hook
    // call would hide it.
    ASSERT_TRUE(SameRotation(drone->transform().rotation(), set, 1e-6f)) << "step " << i;
  }
  EXPECT_GT(drone->transform().position().x, 1.0f);  // it did move (and met the block)
}

TEST(BodyMotionTest, FreeBodiesTurnWithTheirAngularVelocity) {
  PhysicsWorld physics;
  Rigidbody* body = physics.Ball("Ball", Vec3(0.0f), 0.5f, false);
  // Any angular drag would slow the spin and leave the body short of the quarter turn it makes in
  // one second.
  body->angularDrag = 0.0f;
  body->SetAngularVelocity(Vec3(0.0f, glm::radians(90.0f), 0.0f));
  physics.Steps(50);
  EXPECT_TRUE(SameRotation(body->transform().rotation(), Euler(0.0f, 90.0f, 0.0f), 1e-3f));
}

TEST(BodyMotionTest, KinematicBodiesGoWhereTheyAreMovedAndPushOthers) {
  PhysicsWorld physics;
  SceneObject* paddle = physics.Create("Paddle", Vec3(0.0f));
  paddle->AddComponent<BoxCollider>()->size = Vec3(1.0f, 2.0f, 2.0f);
  auto* kinematic = paddle->AddComponent<Rigidbody>();
  kinematic->isKinematic = true;
  // The paddle's face is at x = 0.5 and the ball's near side at 0.7, so they start 0.2 m apart.
  // Five moves of 0.1 m bring the face to 1.0, which forces contact.
  Rigidbody* ball = physics.Ball("Ball", Vec3(1.2f, 0.0f, 0.0f), 0.5f, false);
  physics.Step();
  EXPECT_TRUE(VecNear(paddle->transform().position(), Vec3(0.0f)));  // no gravity for it

  for (int i = 1; i <= 5; ++i) {
    // MovePosition names a target that the following step carries out. The body gets the velocity
    // needed to arrive, 0.1 m in 0.02 s or 5 m/s, and that is what pushes the ball.
    kinematic->MovePosition(Vec3(0.1f * static_cast<float>(i), 0.0f, 0.0f));
    physics.Step();
  }
  EXPECT_TRUE(VecNear(paddle->transform().position(), Vec3(0.5f, 0.0f, 0.0f), 1e-5f));
  EXPECT_NEAR(kinematic->velocity().x, 0.1f / kStep, 1e-3f);
  EXPECT_GT(ball->velocity().x, 0.0f);  // pushed away
  Vec3 position;
  Quat rotation;
  // There is no in-between pose for this kinematic body, and the caller must look at the return
  // value before using the two outputs.
  EXPECT_FALSE(physics.physics.RenderPose(*paddle, 0.5, position, rotation));
}

// The same body first ignores gravity for ten steps, then falls once it is dynamic again. Ten
// steps are 0.2 s, or roughly 0.2 m of fall, comfortably past the 0.1 m asked for.
TEST(BodyMotionTest, KinematicSwitchAtRunTime) {
  PhysicsWorld physics;
  Rigidbody* body = physics.Ball("Ball", Vec3(0.0f));
  body->SetKinematic(true);
  physics.Steps(10);
  EXPECT_TRUE(VecNear(body->transform().position(), Vec3(0.0f)));
  body->SetKinematic(false);
  physics.Steps(10);
  EXPECT_LT(body->transform().position().y, -0.1f);
}

TEST(BodyMotionTest, BodiesAsleepOnGroundThatGameCodeMovesWakeUp) {
  PhysicsWorld physics;
  BoxCollider* platform = physics.Box("Platform", Vec3(0.0f, -0.5f, 0.0f), Vec3(4.0f, 1.0f, 4.0f));
  Rigidbody* ball = physics.Ball("Ball", Vec3(0.0f, 0.5f, 0.0f));
  physics.Steps(200);
  // The rest of the test means nothing unless the ball really sleeps first, hence the assertion.
  ASSERT_TRUE(ball->IsSleeping());
  // The platform is moved through its transform and now spans x from 8 to 12, leaving nothing
  // under the ball. A sleeping body is not simulated, so the move itself has to wake it; a fall of
  // about 0.2 m in ten steps leaves little room for a late start.
  platform->transform().SetPosition(Vec3(10.0f, -0.5f, 0.0f));
  physics.Steps(10);
  EXPECT_FALSE(ball->IsSleeping());
  EXPECT_LT(ball->transform().position().y, 0.3f);
}

TEST(BodyMotionTest, RenderPoseLiesBetweenTheLastTwoSteps) {
  PhysicsWorld physics;
  Rigidbody* body = physics.Ball("Ball", Vec3(0.0f), 0.5f, false);
  body->SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
  body->SetAngularVelocity(Vec3(0.0f, 1.0f, 0.0f));
  physics.Steps(2);
  const Vec3 last = body->transform().position();
  const Quat lastRotation = body->transform().rotation();
  Vec3 position;
  Quat rotation;
  // The fraction runs from the step before the last (0) to the last one (1). A step covers 0.2 m,
  // so at 0.25 the pose lies three quarters of that, 0.15 m, behind the latest position.
  ASSERT_TRUE(physics.physics.RenderPose(body->object(), 0.25, position, rotation));
  EXPECT_TRUE(VecNear(position, last - Vec3(10.0f * kStep * 0.75f, 0.0f, 0.0f), 1e-4f));
  ASSERT_TRUE(physics.physics.RenderPose(body->object(), 1.0, position, rotation));
  EXPECT_TRUE(VecNear(position, last));
  EXPECT_TRUE(SameRotation(rotation, lastRotation));

  // Without interpolation, for objects without a body, or once game code moved it: none.
  SceneObject* plain = physics.Create("Plain");
  EXPECT_FALSE(physics.physics.RenderPose(*plain, 0.5, position, rotation));
  body->transform().SetPosition(Vec3(0.0f, 3.0f, 0.0f));
  EXPECT_FALSE(physics.physics.RenderPose(body->object(), 0.5, position, rotation));
  body->interpolate = false;
  // This step is needed to test the flag: until the next step, the move above is reason enough for
  // RenderPose to return false.
  physics.Step();
  EXPECT_FALSE(physics.physics.RenderPose(body->object(), 0.5, position, rotation));
}

TEST(BodyMotionTest, AJumpByGameCodeIsNotDrawnAsASweep) {
  PhysicsWorld physics;
  Rigidbody* body = physics.Ball("Ball", Vec3(0.0f), 0.5f, false);
  physics.Steps(2);
  body->transform().SetPosition(Vec3(100.0f, 0.0f, 0.0f));
  physics.Step();
  Vec3 position;
  Quat rotation;
  // Fraction 0 would normally give the pose before the step, near the origin. After a jump both
  // ends of the blend must start from the new place, or the ball would be drawn crossing 100 m.
  ASSERT_TRUE(physics.physics.RenderPose(body->object(), 0.0, position, rotation));
  EXPECT_TRUE(VecNear(position, Vec3(100.0f, 0.0f, 0.0f)));
}

TEST(BodyMotionTest, SolidContactsReportOncePerContactStart) {
  PhysicsWorld physics;
  BoxCollider* ground = physics.Ground();
  auto* groundProbe = ground->object().AddComponent<ContactProbe>();
  Rigidbody* ball = physics.Ball("Ball", Vec3(0.0f, 2.0f, 0.0f));
  auto* ballProbe = ball->object().AddComponent<ContactProbe>();
  physics.Steps(100);  // falls, lands, rests
  // The ball rests on the ground for many steps, yet the whole list holds a single entry: a
  // lasting contact is not reported again.
  ASSERT_EQ(ballProbe->heard, (std::vector<std::string>{"hit Ground"}));
  EXPECT_EQ(groundProbe->heard, (std::vector<std::string>{"hit Ball"}));
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);

  // This refers into the probe's own list, so it is read before further steps can add to that
  // list.
  const Collision& hit = ballProbe->collisions.front();
  EXPECT_EQ(hit.collider, ground);
  EXPECT_EQ(&hit.ownCollider->object(), &ball->object());
  ASSERT_FALSE(hit.contacts.empty());
  // The normal points towards the object that hears about the contact: up for the ball, and down
  // for the ground below.
  EXPECT_TRUE(VecNear(hit.contacts.front().normal, Vec3(0.0f, 1.0f, 0.0f), 1e-3f));
  EXPECT_NEAR(hit.contacts.front().point.y, 0.0f, 0.05f);
  // Falling about 1.5 m: about 5.4 m/s downwards, relative to the ground.
  EXPECT_NEAR(hit.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 1.5f), 0.3f);
  const Collision& seen = groundProbe->collisions.front();
  EXPECT_TRUE(VecNear(seen.contacts.front().normal, Vec3(0.0f, -1.0f, 0.0f), 1e-3f));
  // Each side sees the other's view mirrored, so the same impact reads about -5.4 for the ball and
  // +5.4 for the ground.
  EXPECT_NEAR(seen.relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);

  // Lifting the ball ends the contact, so the second landing counts as a new start.
  ball->transform().SetPosition(Vec3(0.0f, 2.0f, 0.0f));  // lifted, and dropped again
  physics.Steps(100);
  EXPECT_EQ(ballProbe->Count("hit Ground"), 2);
}

TEST(BodyMotionTest, ContactsOfChildCollidersNameTheChild) {
  PhysicsWorld physics;
  physics.Ground();
  SceneObject* drone = physics.Create("Drone", Vec3(0.0f, 1.0f, 0.0f));
  // The colliders belong to child objects while the body and the probe sit on the parent. Frozen
  // rotation keeps the drone level, so the wide box cannot tip down to the ground.
  drone->AddComponent<Rigidbody>()->FreezeRotation(true);
  auto* probe = drone->AddComponent<ContactProbe>();
  physics.Box("Body", Vec3(0.0f), Vec3(1.0f, 0.2f, 1.0f), false, drone);
  // Child positions are relative to the drone: the skid's underside is 0.55 m below its origin and
  // the body's 0.1 m, so the skid lands first and holds the body clear.
  physics.Box("Skid", Vec3(0.0f, -0.5f, 0.0f), Vec3(1.0f, 0.1f, 0.2f), false, drone);
  physics.Steps(60);
  ASSERT_EQ(probe->heard, (std::vector<std::string>{"hit Ground"}));
  EXPECT_EQ(probe->collisions.front().ownCollider->object().name(), "Skid");
}

TEST(BodyMotionTest, SameInputsGiveTheSameResults) {
  // Builds a fresh world on each call and captures nothing, so the two runs share no state through
  // the lambda.
  auto run = [] {
    PhysicsWorld physics;
    physics.Ground();
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < 6; ++i) {
      // Boxes alternate between x = 0 and 0.3 and start 1.1 m apart in height, each turned 15
      // degrees further, so they tumble onto one another. Box 3, for example, starts at x = 0.3, y
      // = 3.9 with a turn of 45 degrees.
      SceneObject* o = physics.Create("Box" + std::to_string(i),
                                      Vec3(0.3f * static_cast<float>(i % 2), 0.6f + 1.1f * static_cast<float>(i), 0.0f));
      o->transform().SetRotation(Euler(0.0f, 15.0f * static_cast<float>(i), 10.0f));
      o->AddComponent<BoxCollider>();
      boxes.push_back(o->AddComponent<Rigidbody>());
    }
    physics.Steps(150);
    std::vector<float> out;
    for (Rigidbody* b : boxes) {
      const Vec3 p = b->transform().position();
      const Quat q = b->transform().rotation();
      // Seven floats per box, position then rotation, make 42 values in all.
      out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
  };
  const std::vector<float> first = run();
  // The comparison is exact, without a tolerance, since a tiny difference in a pile of contacts
  // grows with time. A NaN in the results would fail as well, because it does not equal itself.
  EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace engine::test
