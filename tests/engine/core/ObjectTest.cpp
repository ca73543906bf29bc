// Ref: the weak handle that behaviours keep to objects and components they do not own.

#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/core/CoreTestSupport.h"

namespace engine::test {
namespace {

struct Plain : Object {};
// Gives the conversion tests a second level of inheritance, so a Ref can be widened to Plain and
// to Object.
struct DerivedPlain : Plain {};

TEST(Ref, EmptyRefsReadAsNone) {
  const Ref<Plain> unset;
  const Ref<Plain> fromNull = nullptr;
  const Ref<Plain> fromNullPointer = static_cast<Plain*>(nullptr);
  // Default construction, nullptr and a typed null pointer must be indistinguishable, in both
  // operand orders of the comparison.
  for (const Ref<Plain>* r : {&unset, &fromNull, &fromNullPointer}) {
    EXPECT_EQ(r->get(), nullptr);
    EXPECT_FALSE(*r);
    EXPECT_TRUE(*r == nullptr);
    EXPECT_TRUE(nullptr == *r);
  }
  EXPECT_TRUE(unset == fromNull);
}

TEST(Ref, CopiesAndBaseRefsAllSeeTheObjectGo) {
  auto object = std::make_unique<DerivedPlain>();
  const Ref<DerivedPlain> ref = object.get();
  const Ref<DerivedPlain> copy = ref;
  // The refs are made by copy, by widening copy and by assignment, so each way of creating one has
  // to keep tracking the object.
  const Ref<Plain> asBase = ref;
  Ref<Object> asRoot;
  asRoot = copy;

  EXPECT_EQ(copy.get(), object.get());
  EXPECT_EQ(asBase.get(), static_cast<Plain*>(object.get()));
  EXPECT_TRUE(asBase == object.get());
  EXPECT_FALSE(asBase == nullptr);
  EXPECT_TRUE(ref == copy);

  // Destroys the object while all four refs are still alive. Each must then read as null instead
  // of keeping the old address.
  object.reset();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(asBase == nullptr);
  EXPECT_EQ(asRoot.get(), nullptr);
}

TEST(Ref, ResetForgetsOnlyThatRef) {
  Plain object;
  Ref<Plain> a = &object;
  const Ref<Plain> b = a;
  // Clears this handle only; the object lives on and the copy still finds it.
  a.reset();
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(b.get(), &object);
}

TEST(Ref, RefsToDifferentObjectsDiffer) {
  Plain first;
  Plain second;
  EXPECT_FALSE(Ref<Plain>(&first) == Ref<Plain>(&second));
  EXPECT_TRUE(Ref<Plain>(&first) == Ref<Plain>(&first));
}

// Destroy is deferred: the object and its components are there for the rest of the frame.
TEST(Ref, SceneObjectRefsGoAtTheEndOfTheFrameNotBefore) {
  TestWorld t;
  SceneObject* object = t.Create("Goal");
  Recorder* part = object->AddComponent<Recorder>(nullptr, "part");
  const Ref<SceneObject> objectRef = object;
  const Ref<Component> partRef = Ref<Recorder>(part);
  const Ref<Component> copy = partRef;

  // Marks the object as pending without freeing it, so both refs still resolve until
  // ProcessDestroyed runs.
  t.world.Destroy(object);
  EXPECT_EQ(objectRef.get(), object);
  EXPECT_EQ(partRef.get(), part);
  EXPECT_TRUE(object->destroyPending());

  t.world.ProcessDestroyed();
  // The component's refs go along with its owner, although only the owner was passed to Destroy.
  EXPECT_TRUE(objectRef == nullptr);
  EXPECT_TRUE(partRef == nullptr);
  EXPECT_TRUE(copy == nullptr);
}

TEST(Ref, ComponentRefGoesWhenOnlyTheComponentIsDestroyed) {
  TestWorld t;
  SceneObject* object = t.Create("Drone");
  const Ref<Recorder> part = object->AddComponent<Recorder>(nullptr, "part");
  t.world.Destroy(part.get());
  // Running a frame completes the pending destruction; the owning object must survive it.
  t.Frame();
  EXPECT_FALSE(part);
  EXPECT_TRUE(Ref<SceneObject>(object));
}

}  // namespace
}  // namespace engine::test
