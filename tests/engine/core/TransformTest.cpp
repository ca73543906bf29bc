// Transforms: world and local values through rotated and scaled parents, and the turning and
// moving operations, all in the conventions of Maths.h (y up, z forward, x right; a positive
// yaw turns the nose right, a positive pitch lowers it, a positive roll lowers the left side).

#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/core/CoreTestSupport.h"

namespace engine::test {
namespace {

constexpr float kHalf = 0.5f;
const float kSin60 = std::sqrt(3.0f) / 2.0f;

class TransformTest : public ::testing::Test {
 protected:
  // A new object's transform, optionally under the object that owns `parent`.
  Transform& Make(const char* name, const Transform* parent = nullptr) {
    SceneObject* parentObject = nullptr;
    for (SceneObject* o : t.world.objects()) {
      if (&o->transform() == parent) parentObject = o;
    }
    return t.Create(name, parentObject)->transform();
  }
  TestWorld t;
};

TEST_F(TransformTest, ChildPoseThroughARotatedScaledParent) {
  Transform& parent = Make("Parent");
  parent.SetLocalPosition({0.0f, 0.0f, 10.0f});
  parent.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});  // faces world +x
  parent.SetLocalScale(Vec3(3.0f));
  Transform& child = Make("Child", &parent);
  child.SetLocalPosition({0.0f, 1.0f, 2.0f});
  child.SetLocalEulerAngles({30.0f, 0.0f, 0.0f});

  EXPECT_TRUE(VecNear(child.position(), {6.0f, 3.0f, 10.0f}));
  EXPECT_TRUE(SameRotation(child.rotation(), Euler(30.0f, 90.0f, 0.0f)));
  EXPECT_TRUE(VecNear(child.forward(), {kSin60, -kHalf, 0.0f}));
  EXPECT_TRUE(VecNear(child.lossyScale(), Vec3(3.0f)));

  // Directions turn but do not scale; points do both.
  EXPECT_TRUE(VecNear(parent.TransformDirection({0.0f, 0.0f, 1.0f}), {1.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(VecNear(parent.TransformPoint({1.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 7.0f}));
  EXPECT_TRUE(VecNear(parent.InverseTransformPoint({0.0f, 0.0f, 7.0f}), {1.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(VecNear(parent.InverseTransformDirection({1.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 1.0f}));

  // Setting world values through the parent.
  child.SetPosition({3.0f, 0.0f, 10.0f});
  EXPECT_TRUE(VecNear(child.localPosition(), {0.0f, 0.0f, 1.0f}));
  child.SetRotation(IdentityRotation());
  EXPECT_TRUE(SameRotation(child.localRotation(), Euler(0.0f, -90.0f, 0.0f)));
  EXPECT_TRUE(VecNear(child.forward(), kWorldForward));
}

TEST_F(TransformTest, ThreeLevelsRoundTrip) {
  Transform& top = Make("Top");
  top.SetLocalPosition({1.0f, 2.0f, 3.0f});
  top.SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
  top.SetLocalScale(Vec3(2.0f));
  Transform& middle = Make("Middle", &top);
  middle.SetLocalPosition({-4.0f, 0.5f, 2.0f});
  middle.SetLocalEulerAngles({-40.0f, 75.0f, 5.0f});
  middle.SetLocalScale(Vec3(0.5f));
  Transform& bottom = Make("Bottom", &middle);
  bottom.SetLocalPosition({0.25f, -1.0f, 3.0f});

  const Vec3 point{7.0f, -2.0f, 0.5f};
  EXPECT_TRUE(VecNear(bottom.InverseTransformPoint(bottom.TransformPoint(point)), point));
  EXPECT_TRUE(VecNear(bottom.TransformPoint(Vec3(0.0f)), bottom.position()));
  EXPECT_TRUE(VecNear(Vec3(bottom.localToWorldMatrix() * Vec4(point, 1.0f)),
                      top.TransformPoint(Vec3(middle.localMatrix() * bottom.localMatrix() *
                                              Vec4(point, 1.0f)))));
  // A world position set is the world position read.
  bottom.SetPosition(point);
  EXPECT_TRUE(VecNear(bottom.position(), point));
  const Quat q = Euler(15.0f, 250.0f, -20.0f);
  bottom.SetRotation(q);
  EXPECT_TRUE(SameRotation(bottom.rotation(), q));
  bottom.SetPositionAndRotation({-1.0f, 1.0f, -1.0f}, Euler(0.0f, 10.0f, 0.0f));
  EXPECT_TRUE(VecNear(bottom.position(), {-1.0f, 1.0f, -1.0f}));
  EXPECT_TRUE(SameRotation(bottom.rotation(), Euler(0.0f, 10.0f, 0.0f)));
}

TEST_F(TransformTest, TurningAboutOwnUpTurnsTheNoseToItsOwnRight) {
  // Rolled by 90: its right side points up, its up points to world -x.
  Transform& object = Make("Drone");
  object.SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  EXPECT_TRUE(VecNear(object.right(), kWorldUp));
  const Vec3 ownRight = object.right();

  object.Rotate(kWorldUp, 90.0f, Space::Self);
  EXPECT_TRUE(VecNear(object.forward(), ownRight));

  Transform& other = Make("Other");
  other.SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  other.Rotate(kWorldUp, 90.0f, Space::World);
  EXPECT_TRUE(VecNear(other.forward(), kWorldRight));
  EXPECT_TRUE(VecNear(other.right(), kWorldUp));
}

TEST_F(TransformTest, PitchAndRollFollowTheConventionsInBothSpaces) {
  Transform& object = Make("Drone");
  object.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});  // faces world +x, right is world -z
  object.Rotate(kWorldRight, 30.0f, Space::Self);     // own right: pitch, the nose goes down
  EXPECT_TRUE(VecNear(object.forward(), {kSin60, -kHalf, 0.0f}));

  Transform& other = Make("Other");
  other.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  other.Rotate(kWorldRight, 30.0f, Space::World);  // world x is its forward: a roll
  EXPECT_TRUE(VecNear(other.forward(), kWorldRight));
  EXPECT_GT(other.right().y, 0.49f);  // the left side went down

  // Euler turns: Self applies them in the object's frame, World in the world's.
  Transform& byEuler = Make("ByEuler");
  byEuler.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  byEuler.Rotate(Vec3{30.0f, 0.0f, 0.0f}, Space::Self);
  EXPECT_TRUE(SameRotation(byEuler.rotation(), object.rotation()));
  Transform& byEulerWorld = Make("ByEulerWorld");
  byEulerWorld.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  // About world forward, which is this object's left: the nose goes up.
  byEulerWorld.Rotate(Vec3{0.0f, 0.0f, 30.0f}, Space::World);
  EXPECT_TRUE(VecNear(byEulerWorld.forward(), {kSin60, kHalf, 0.0f}));
  EXPECT_TRUE(VecNear(byEulerWorld.up(), {-kHalf, kSin60, 0.0f}));
}

TEST_F(TransformTest, RotatingUnderARotatedParentUsesTheRightFrame) {
  Transform& parent = Make("Parent");
  parent.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  Transform& child = Make("Child", &parent);
  child.SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  Transform& loose = Make("Loose");
  loose.SetRotation(child.rotation());

  child.Rotate(kWorldUp, 90.0f, Space::Self);
  loose.Rotate(kWorldUp, 90.0f, Space::Self);
  EXPECT_TRUE(SameRotation(child.rotation(), loose.rotation()));
  child.Rotate(kWorldForward, 45.0f, Space::World);
  loose.Rotate(kWorldForward, 45.0f, Space::World);
  EXPECT_TRUE(SameRotation(child.rotation(), loose.rotation()));
}

TEST_F(TransformTest, RotateAroundMovesAndTurns) {
  Transform& object = Make("Drone");
  object.SetLocalPosition({6.0f, 1.0f, 0.0f});
  // A quarter turn to the right about a vertical axis through (1, 0, 0): what was to the right
  // of that point ends up behind it, and the nose turns to the right.
  object.RotateAround({1.0f, 0.0f, 0.0f}, kWorldUp, 90.0f);
  EXPECT_TRUE(VecNear(object.position(), {1.0f, 1.0f, -5.0f}));
  EXPECT_TRUE(VecNear(object.forward(), kWorldRight));

  // Through a scaled parent the world values follow the same rule.
  Transform& parent = Make("Parent");
  parent.SetLocalScale(Vec3(2.0f));
  parent.SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
  Transform& child = Make("Child", &parent);
  child.SetPosition({0.0f, 0.0f, 4.0f});
  child.SetRotation(IdentityRotation());
  child.RotateAround(Vec3(0.0f), kWorldUp, 90.0f);
  EXPECT_TRUE(VecNear(child.position(), {4.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(VecNear(child.forward(), kWorldRight));
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  Transform& object = Make("Camera");
  object.SetLocalPosition({1.0f, 2.0f, 3.0f});
  object.LookAt({4.0f, 6.0f, 3.0f});
  EXPECT_TRUE(VecNear(object.forward(), {0.6f, 0.8f, 0.0f}));
  EXPECT_NEAR(glm::dot(object.up(), object.forward()), 0.0f, 1e-5f);
  EXPECT_NEAR(object.right().y, 0.0f, 1e-5f);  // no roll
  EXPECT_GT(object.up().y, 0.0f);

  // From inside a turned, scaled parent.
  Transform& parent = Make("Rig");
  parent.SetLocalEulerAngles({20.0f, 130.0f, 10.0f});
  parent.SetLocalScale(Vec3(0.5f));
  Transform& child = Make("Lens", &parent);
  child.SetLocalPosition({1.0f, 1.0f, 1.0f});
  const Vec3 target{-3.0f, 5.0f, 2.0f};
  child.LookAt(target);
  EXPECT_TRUE(VecNear(child.forward(), glm::normalize(target - child.position())));

  // Looking at its own position changes nothing.
  const Quat before = child.rotation();
  child.LookAt(child.position());
  EXPECT_TRUE(SameRotation(child.rotation(), before));
}

TEST_F(TransformTest, LookAtHonoursTheUpHint) {
  Transform& object = Make("Camera");
  object.LookAt({0.0f, 0.0f, 5.0f}, kWorldRight);
  EXPECT_TRUE(VecNear(object.forward(), kWorldForward));
  EXPECT_TRUE(VecNear(object.up(), kWorldRight));
}

TEST_F(TransformTest, TranslateInOwnAxesIgnoresScale) {
  Transform& parent = Make("Parent");
  parent.SetLocalScale(Vec3(10.0f));
  Transform& object = Make("Drone", &parent);
  object.SetRotation(Euler(0.0f, 90.0f, 0.0f));
  object.Translate({0.0f, 0.0f, 2.0f});  // two units along its forward, world +x
  EXPECT_TRUE(VecNear(object.position(), {2.0f, 0.0f, 0.0f}));
  object.Translate({0.0f, 0.0f, 2.0f}, Space::World);
  EXPECT_TRUE(VecNear(object.position(), {2.0f, 0.0f, 2.0f}));
  EXPECT_TRUE(VecNear(object.localPosition(), {0.2f, 0.0f, 0.2f}));
}

TEST_F(TransformTest, LocalValuesAreKeptAsSetAndRotationsNormalised) {
  Transform& object = Make("Drone");
  object.SetLocalRotation(Quat(2.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(glm::length(object.localRotation()), 1.0f);
  object.SetLocalRotation(Quat(0.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(SameRotation(object.localRotation(), IdentityRotation()));
  object.SetLocalEulerAngles({-90.0f, 450.0f, 0.0f});
  EXPECT_TRUE(VecNear(object.localEulerAngles(), {270.0f, 90.0f, 0.0f}, 1e-3f));
  EXPECT_TRUE(VecNear(object.forward(), {0.0f, 1.0f, 0.0f}));  // nose up
}

TEST_F(TransformTest, ChangeCountGrowsWithOwnChangesOnly) {
  Transform& parent = Make("Parent");
  Transform& child = Make("Child", &parent);
  const auto start = child.changeCount();
  parent.SetLocalPosition({1.0f, 0.0f, 0.0f});
  EXPECT_EQ(child.changeCount(), start);
  child.SetLocalPosition({0.0f, 1.0f, 0.0f});
  child.Rotate(kWorldUp, 10.0f);
  child.SetLocalScale(Vec3(2.0f));
  EXPECT_EQ(child.changeCount(), start + 3);
}

}  // namespace
}  // namespace engine::test
