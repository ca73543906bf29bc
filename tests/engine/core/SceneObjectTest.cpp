// Scene objects: the hierarchy (re-parenting with and without keeping the world pose, refused
// cycles, child paths) and finding components by type.

#include "engine/core/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Registration.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace engine::test {

// Checks the object tree and the component lookups on small scenes built in a test world.
// Hierarchy tests set local transforms, change a parent, and then compare local with world values,
// since re-parenting has to keep one set and recompute the other. Component tests add parts in a
// known order and expect lookups to return the first match, by C++ type or by registered name.
// Activity ties the two halves together: switching off an object hides its branch from component
// searches, while child paths still lead through it.
class SceneObjectTestPart : public Behaviour {};
class SceneObjectTestSpecialPart : public SceneObjectTestPart {};
class SceneObjectTestOther : public Behaviour {};
// Left out of the registrations below, so it has no type name of its own to report.
class SceneObjectTestUnregistered : public Behaviour {};

REGISTER_BEHAVIOUR(SceneObjectTestPart);
// The Base link lets a lookup by the name "SceneObjectTestPart" find this type too.
REGISTER_BEHAVIOUR(SceneObjectTestSpecialPart).Base<SceneObjectTestPart>();
REGISTER_BEHAVIOUR(SceneObjectTestOther);

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The world is new for each test, so its list of roots holds just the objects that test creates.
class SceneObjectHierarchy : public ::testing::Test {
 protected:
  // A parent away from the origin, turned right by 90 degrees and scaled by 2.
  SceneObject* MakeParent() {
    SceneObject* parent = t.Create("Parent");
    parent->transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    parent->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    parent->transform().SetLocalScale(Vec3(2.0f));
    return parent;
  }
  TestWorld t;
};

TEST_F(SceneObjectHierarchy, ReparentingKeepsTheWorldPose) {
  SceneObject* parent = MakeParent();
  SceneObject* child = t.Create("Child");
  // The child has no parent yet, so these local values are its world values as well.
  child->transform().SetLocalPosition({10.0f, 1.0f, 5.0f});
  child->transform().SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
  child->transform().SetLocalScale(Vec3(4.0f));

  // Without a second argument the world pose is kept and the local values are recomputed.
  child->SetParent(parent);
  EXPECT_EQ(child->parent(), parent);
  EXPECT_THAT(parent->children(), ElementsAre(child));
  EXPECT_TRUE(VecNear(child->transform().position(), {10.0f, 1.0f, 5.0f}));
  EXPECT_TRUE(SameRotation(child->transform().rotation(), Euler(0.0f, 45.0f, 0.0f)));
  EXPECT_TRUE(VecNear(child->transform().lossyScale(), Vec3(4.0f)));
  // Seen from the parent, which faces world +x at twice the size, world +z lies to its left:
  // 5 world units there are 2.5 of its own.
  EXPECT_TRUE(VecNear(child->transform().localPosition(), {-2.5f, 0.5f, 0.0f}));
  // World scale 4 under a parent of scale 2 leaves 4 / 2 = 2.
  EXPECT_TRUE(VecNear(child->transform().localScale(), Vec3(2.0f)));
  // The turns are about the same axis, so they subtract: 45 - 90 = -45 degrees.
  EXPECT_TRUE(SameRotation(child->transform().localRotation(), Euler(0.0f, -45.0f, 0.0f)));

  // A null parent makes the child a root again. The pose is kept here too, so the local values
  // return to the ones set at the start.
  child->SetParent(nullptr);
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_THAT(parent->children(), IsEmpty());
  EXPECT_TRUE(VecNear(child->transform().localPosition(), {10.0f, 1.0f, 5.0f}));
  EXPECT_TRUE(VecNear(child->transform().localScale(), Vec3(4.0f)));
  EXPECT_TRUE(SameRotation(child->transform().localRotation(), Euler(0.0f, 45.0f, 0.0f)));
}

TEST_F(SceneObjectHierarchy, ReparentingWithoutKeepingThePoseKeepsTheLocalValues) {
  SceneObject* parent = MakeParent();
  SceneObject* child = t.Create("Child");
  child->transform().SetLocalPosition({0.0f, 0.0f, 1.0f});
  child->transform().SetLocalEulerAngles({0.0f, 45.0f, 0.0f});

  // With false the local values stay and the child jumps to wherever they lead under the new
  // parent.
  child->SetParent(parent, false);
  EXPECT_TRUE(VecNear(child->transform().localPosition(), {0.0f, 0.0f, 1.0f}));
  // One unit ahead of the parent, who faces world +x, at twice the size.
  EXPECT_TRUE(VecNear(child->transform().position(), {12.0f, 0.0f, 0.0f}));
  // The parent's 90 degrees and the child's own 45 add up to 135.
  EXPECT_TRUE(SameRotation(child->transform().rotation(), Euler(0.0f, 135.0f, 0.0f)));
  // The child's scale was never set, so the parent's factor of 2 is all there is.
  EXPECT_TRUE(VecNear(child->transform().lossyScale(), Vec3(2.0f)));
}

// Without rotation the axes of parent and child line up, so the scale can be divided axis by axis:
// 1/2, 1/4 and 1/0.5 = 2.
TEST_F(SceneObjectHierarchy, ReparentingKeepsANonUniformScaleOfAnUnrotatedParent) {
  SceneObject* parent = t.Create("Parent");
  parent->transform().SetLocalScale({2.0f, 4.0f, 0.5f});
  SceneObject* child = t.Create("Child");
  child->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  child->SetParent(parent);
  EXPECT_TRUE(VecNear(child->transform().localScale(), {0.5f, 0.25f, 2.0f}));
  EXPECT_TRUE(VecNear(child->transform().lossyScale(), Vec3(1.0f)));
}

TEST_F(SceneObjectHierarchy, CyclesAreRefused) {
  SceneObject* a = t.Create("A");
  SceneObject* b = t.Create("B", a);
  SceneObject* c = t.Create("C", b);
  // A is the ancestor of C, so this would close a loop and cut the chain off from the roots.
  a->SetParent(c);
  a->SetParent(a);
  b->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  // A refused call changes nothing: B is still under A and was not detached first.
  EXPECT_EQ(b->parent(), a);
  EXPECT_THAT(a->children(), ElementsAre(b));
  EXPECT_THAT(b->children(), ElementsAre(c));
  EXPECT_THAT(c->children(), IsEmpty());
  EXPECT_EQ(&c->root(), a);
  EXPECT_TRUE(c->IsDescendantOf(*a));
  EXPECT_FALSE(a->IsDescendantOf(*c));
  // An object does not count as its own descendant.
  EXPECT_FALSE(a->IsDescendantOf(*a));
}

TEST_F(SceneObjectHierarchy, MovingASubtreeBetweenParents) {
  SceneObject* first = t.Create("First");
  SceneObject* second = t.Create("Second");
  SceneObject* branch = t.Create("Branch", first);
  SceneObject* leaf = t.Create("Leaf", branch);
  // Moving the branch takes the leaf along, whose own parent stays the branch; its root changes
  // from first to second all the same.
  branch->SetParent(second);
  EXPECT_THAT(first->children(), IsEmpty());
  EXPECT_THAT(second->children(), ElementsAre(branch));
  EXPECT_EQ(&leaf->root(), second);
  EXPECT_EQ(second->FindChild("Branch/Leaf"), leaf);
  EXPECT_EQ(first->FindChild("Branch/Leaf"), nullptr);
  // The branch went from one parent to another, so the roots and their order are as before.
  EXPECT_THAT(t.world.roots(), ElementsAre(first, second));
}

TEST_F(SceneObjectHierarchy, FindChildFollowsPathsThroughInactiveObjects) {
  SceneObject* root = t.Create("Root");
  SceneObject* a = t.Create("Arm", root);
  t.Create("Arm", root);
  // The second "Arm" shares its name with the first, so it is fetched by position; children are
  // kept in the order they were created.
  SceneObject* hand = t.Create("Hand", root->children()[1]);
  a->SetActive(false);
  EXPECT_EQ(root->FindChild("Arm"), a);
  // The first "Arm" has no hand; the search goes on to the second.
  EXPECT_EQ(root->FindChild("Arm/Hand"), hand);
  // Each path step looks at direct children only, and the hand is a grandchild.
  EXPECT_EQ(root->FindChild("Hand"), nullptr);
  EXPECT_EQ(root->FindChild(""), nullptr);
  // A trailing slash leaves an empty last step, which matches nothing, just like the empty path
  // above.
  EXPECT_EQ(root->FindChild("Arm/"), nullptr);
}

TEST_F(SceneObjectHierarchy, ActivityFollowsTheParentChain) {
  SceneObject* a = t.Create("A");
  SceneObject* b = t.Create("B", a);
  a->SetActive(false);
  // The object's own flag is separate from the state it gets from its ancestors; switching off A
  // leaves B's flag alone.
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(b->activeInHierarchy());
  b->SetActive(false);
  a->SetActive(true);
  // Both flags must be set: A is on again, but B was switched off itself in the meantime.
  EXPECT_FALSE(b->activeInHierarchy());
  b->SetActive(true);
  EXPECT_TRUE(b->activeInHierarchy());
}

class SceneObjectComponents : public ::testing::Test {
 protected:
  TestWorld t;
};

TEST_F(SceneObjectComponents, GetComponentFindsDerivedTypesInOrder) {
  SceneObject* object = t.Create("Drone");
  auto* other = object->AddComponent<SceneObjectTestOther>();
  auto* special = object->AddComponent<SceneObjectTestSpecialPart>();
  auto* plain = object->AddComponent<SceneObjectTestPart>();

  // The special part derives from the requested type and was added before the plain one, so it
  // comes first.
  EXPECT_EQ(object->GetComponent<SceneObjectTestPart>(), special);
  EXPECT_EQ(object->GetComponent<SceneObjectTestSpecialPart>(), special);
  EXPECT_EQ(object->GetComponent<SceneObjectTestOther>(), other);
  // A type that was not added gives null, registered or not.
  EXPECT_EQ(object->GetComponent<SceneObjectTestUnregistered>(), nullptr);
  EXPECT_THAT(object->GetComponents<SceneObjectTestPart>(),
              ElementsAre(special, static_cast<SceneObjectTestPart*>(plain)));

  EXPECT_EQ(object->GetComponent("SceneObjectTestPart"), special);
  EXPECT_EQ(object->GetComponent("SceneObjectTestSpecialPart"), special);
  EXPECT_EQ(object->GetComponent("SceneObjectTestOther"), other);
  EXPECT_EQ(object->GetComponent("NoSuchType"), nullptr);
}

TEST_F(SceneObjectComponents, AddedComponentsKnowTheirObjectAndType) {
  SceneObject* object = t.Create("Drone");
  // This overload takes over a finished component, and its type is known even though the caller
  // handles it as a plain Component.
  Component* added = object->AddComponent(std::make_unique<SceneObjectTestSpecialPart>());
  auto* unregistered = object->AddComponent<SceneObjectTestUnregistered>();
  EXPECT_EQ(&added->object(), object);
  EXPECT_EQ(&added->transform(), &object->transform());
  EXPECT_EQ(&added->world(), &t.world);
  EXPECT_EQ(added->typeName(), "SceneObjectTestSpecialPart");
  EXPECT_EQ(added->typeInfo(), TypeRegistry::Global().Find<SceneObjectTestSpecialPart>());
  EXPECT_EQ(unregistered->typeName(), "(unregistered)");
}

TEST_F(SceneObjectComponents, GetComponentInChildrenSearchesDepthFirstAndSkipsInactive) {
  SceneObject* root = t.Create("Root");
  SceneObject* left = t.Create("Left", root);
  SceneObject* leftLeaf = t.Create("LeftLeaf", left);
  SceneObject* right = t.Create("Right", root);
  auto* deep = leftLeaf->AddComponent<SceneObjectTestPart>();
  right->AddComponent<SceneObjectTestPart>();
  // The left branch is searched to its end before the right one, so the deeper part wins over the
  // one directly on Right.
  EXPECT_EQ(root->GetComponentInChildren<SceneObjectTestPart>(), deep);

  // Switching off Left hides LeftLeaf as well, although the leaf's own flag is still set.
  left->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<SceneObjectTestPart>(),
            right->GetComponent<SceneObjectTestPart>());
  EXPECT_EQ(root->GetComponentInChildren<SceneObjectTestPart>(true), deep);
  // An inactive starting object is skipped together with what lies below it.
  EXPECT_EQ(left->GetComponentInChildren<SceneObjectTestPart>(), nullptr);

  auto* own = root->AddComponent<SceneObjectTestSpecialPart>();
  // The object's own components are looked at before those of its children.
  EXPECT_EQ(root->GetComponentInChildren<SceneObjectTestPart>(), own);
}

}  // namespace
}  // namespace engine::test
