// Objects that game code moves in physics steps without a body are drawn between their last two
// step poses, like bodies; a move outside the steps is drawn where it lands.

#include "engine/physics/StepInterpolation.h"

#include <gtest/gtest.h>

#include "engine/core/Registration.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

// Moves one unit along x, and turns 10 degrees, every step.
class StepInterpolationTestMover : public Behaviour {
 public:
  void OnPhysicsStep() override {
    transform().Translate(Vec3(1, 0, 0), Space::World);
    transform().Rotate(kWorldUp, 10.0f, Space::World);
  }
};
REGISTER_BEHAVIOUR(StepInterpolationTestMover);

TEST(StepInterpolation, DrawsBetweenTheLastTwoStepPoses) {
  PhysicsWorld w;
  SceneObject* camera = w.Create("Camera");
  camera->AddComponent<StepInterpolationTestMover>();
  camera->AddComponent<StepInterpolation>();
  Vec3 position;
  Quat rotation;
  EXPECT_FALSE(w.physics.RenderPose(*camera, 0.5, position, rotation)) << "no step yet";
  w.Steps(3);  // at x = 3, having come from x = 2
  ASSERT_TRUE(w.physics.RenderPose(*camera, 0.25, position, rotation));
  EXPECT_TRUE(VecNear(position, Vec3(2.25f, 0, 0)));
  EXPECT_TRUE(SameRotation(rotation, Euler(0, 22.5f, 0)));
  ASSERT_TRUE(w.physics.RenderPose(*camera, 1.0, position, rotation));
  EXPECT_TRUE(VecNear(position, Vec3(3, 0, 0)));
}

TEST(StepInterpolation, AJumpOutsideTheStepsIsDrawnWhereItLands) {
  PhysicsWorld w;
  SceneObject* camera = w.Create("Camera");
  camera->AddComponent<StepInterpolationTestMover>();
  camera->AddComponent<StepInterpolation>();
  w.Steps(2);
  camera->transform().SetPosition(Vec3(100, 0, 0));  // a camera switch, between steps
  Vec3 position;
  Quat rotation;
  EXPECT_FALSE(w.physics.RenderPose(*camera, 0.5, position, rotation)) << "the transform is the truth";
  w.Step();
  ASSERT_TRUE(w.physics.RenderPose(*camera, 0.0, position, rotation));
  EXPECT_TRUE(VecNear(position, Vec3(101, 0, 0))) << "no blending back across the jump";
}

TEST(StepInterpolation, ObjectsWithoutItOrDisabledAreNotInterpolated) {
  PhysicsWorld w;
  SceneObject* plain = w.Create("Plain");
  plain->AddComponent<StepInterpolationTestMover>();
  SceneObject* camera = w.Create("Camera");
  camera->AddComponent<StepInterpolationTestMover>();
  auto* interpolation = camera->AddComponent<StepInterpolation>();
  w.Steps(2);
  Vec3 position;
  Quat rotation;
  EXPECT_FALSE(w.physics.RenderPose(*plain, 0.5, position, rotation));
  interpolation->SetEnabled(false);
  EXPECT_FALSE(w.physics.RenderPose(*camera, 0.5, position, rotation));
  w.world.Destroy(camera);
  w.Frame();
  w.Step();  // nothing dangles once it is gone
}

}  // namespace
}  // namespace engine::test
