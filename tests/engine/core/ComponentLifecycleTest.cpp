// The order of a component's hooks over its life: creation, enabling, start, the frame hooks,
// disabling and reactivation, and batches that hold creation back until settings are in place.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Recorder components are put through a TestWorld, and the journal they write is compared with the
// expected order of hooks. Creation and enabling happen inside the call that makes a component
// active, while the start waits for a frame; frame, step and late hooks are only counted. Changes
// of activity, of enabling and of parent all lead to the same enable and disable hooks. Inside a
// batch nothing runs, and it takes a call to Awaken after the outermost EndBatch to let creation
// go ahead.
class ComponentLifecycle : public ::testing::Test {
 protected:
  Journal journal;  // outlives the world, whose end still writes to it
  TestWorld t;
};

TEST_F(ComponentLifecycle, AddingToAnActiveObjectCreatesAndEnablesAtOnceAndStartsInTheFrame) {
  SceneObject* object = t.Create("Drone");
  Recorder* r = object->AddComponent<Recorder>(&journal, "A");
  EXPECT_THAT(journal, ElementsAre("A.create", "A.enable"));
  EXPECT_TRUE(r->isActiveAndEnabled());
  EXPECT_FALSE(r->started());

  // 0.02 s: one physics step, which must come after the start as well.
  bool startedBeforeStep = false;
  // S joins before any frame has run, so its start is due in the same frame as the step. The
  // action notes whether the start had come by then.
  Recorder* s = object->AddComponent<Recorder>(
      &journal, "S", Recorder::Actions{.step = [&](Recorder& self) {
        startedBeforeStep = self.started();
      }});
  // Frame returns the number of physics steps it ran.
  EXPECT_EQ(t.Frame(0.02), 1);
  EXPECT_TRUE(startedBeforeStep);
  EXPECT_EQ(s->steps, 1);
  EXPECT_TRUE(r->startedAtFirstFrame);
  t.Frames(3);
  // S writes to the same journal, so only the entries of A are compared.
  EXPECT_THAT(EntriesOf(journal, "A"), ElementsAre("A.create", "A.enable", "A.start"));
  EXPECT_EQ(r->frames, 4);
  EXPECT_EQ(r->lates, 4);
}

TEST_F(ComponentLifecycle, ObjectCreatedInactiveIsCreatedOnlyWhenFirstActivated) {
  SceneObject* parent = t.Create("Parent");
  parent->SetActive(false);
  SceneObject* child = t.Create("Child", parent);
  // The child is active itself but sits under an inactive parent, which is enough to hold its
  // creation back too.
  Recorder* own = parent->AddComponent<Recorder>(&journal, "P");
  Recorder* childPart = child->AddComponent<Recorder>(&journal, "C");
  t.Frames(2);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(own->frames + childPart->frames, 0);

  parent->SetActive(true);
  // The parent comes first, and each object is both created and enabled before its child's turn.
  EXPECT_THAT(journal, ElementsAre("P.create", "P.enable", "C.create", "C.enable"));
  t.Frame();
  EXPECT_EQ(childPart->frames, 1);

  // Deactivating and activating again only disables and enables.
  journal.clear();
  parent->SetActive(false);
  parent->SetActive(true);
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("P.disable", "C.disable", "P.enable", "C.enable"));
  EXPECT_EQ(childPart->frames, 2);
}

TEST_F(ComponentLifecycle, ComponentAddedDuringTheUpdateStartsInTheNextFrame) {
  SceneObject* object = t.Create("Spawner");
  Recorder* added = nullptr;
  object->AddComponent<Recorder>(&journal, "A", Recorder::Actions{.frame = [&](Recorder& self) {
    // The action runs in every frame, so the check keeps it from adding a second B.
    if (!added) added = self.object().AddComponent<Recorder>(&journal, "B");
  }});
  t.Frame();
  ASSERT_NE(added, nullptr);
  EXPECT_THAT(EntriesOf(journal, "B"), ElementsAre("B.create", "B.enable"));
  // B is enabled in the middle of the update but gets neither the frame hook nor the late hook of
  // that frame, since it has not started.
  EXPECT_EQ(added->frames, 0);
  EXPECT_EQ(added->lates, 0);

  t.Frame();
  EXPECT_THAT(EntriesOf(journal, "B"), ElementsAre("B.create", "B.enable", "B.start"));
  EXPECT_TRUE(added->startedAtFirstFrame);
  EXPECT_EQ(added->frames, 1);
}

TEST_F(ComponentLifecycle, ComponentAddedDuringAPhysicsStepStartsBeforeTheUpdate) {
  SceneObject* object = t.Create("Spawner");
  Recorder* added = nullptr;
  object->AddComponent<Recorder>(&journal, "A", Recorder::Actions{.step = [&](Recorder& self) {
    if (!added) added = self.object().AddComponent<Recorder>(&journal, "B");
  }});
  // Two steps: the component added in the first runs the second.
  EXPECT_EQ(t.Frame(0.04), 2);
  ASSERT_NE(added, nullptr);
  // B is added in the first step and started before the second, so it gets one step and the update
  // of the same frame. One added during the update has to wait a whole frame.
  EXPECT_EQ(added->steps, 1);
  EXPECT_EQ(added->frames, 1);
  EXPECT_TRUE(added->startedAtFirstFrame);
}

TEST_F(ComponentLifecycle, ComponentAddedInAnotherOnCreateDoesNotInterruptIt) {
  SceneObject* object = t.Create("Drone");
  object->AddComponent<Recorder>(&journal, "A", Recorder::Actions{.create = [&](Recorder& self) {
    self.object().AddComponent<Recorder>(&journal, "B");
    // This marker is written after the nested AddComponent returns. It shows that B was created
    // and enabled inside A's hook, and that A was not enabled before its own hook ended.
    journal.push_back("A.create finished");
  }});
  // A is enabled only once its OnCreate has returned.
  EXPECT_THAT(journal, ElementsAre("A.create", "B.create", "B.enable", "A.create finished",
                                   "A.enable"));
}

TEST_F(ComponentLifecycle, DisablingStopsTheFrameHooksAndEnablingResumesThemWithoutRestart) {
  SceneObject* object = t.Create("Drone");
  Recorder* r = object->AddComponent<Recorder>(&journal, "A");
  t.Frame();
  r->SetEnabled(false);
  EXPECT_FALSE(r->isActiveAndEnabled());
  t.Frames(3);
  // The one frame before the disabling; the three after it add nothing.
  EXPECT_EQ(r->frames, 1);
  EXPECT_EQ(r->lates, 1);

  r->SetEnabled(true);
  t.Frame();
  EXPECT_EQ(r->frames, 2);
  EXPECT_THAT(journal, ElementsAre("A.create", "A.enable", "A.start", "A.disable", "A.enable"));
}

TEST_F(ComponentLifecycle, ComponentDisabledBeforeItsFirstFrameStartsWhenEnabled) {
  SceneObject* object = t.Create("Drone");
  Recorder* r = object->AddComponent<Recorder>(&journal, "A");
  // Creation and enabling have already happened, but the start is still owed. It is put off until
  // the component is enabled again, not lost.
  r->SetEnabled(false);
  t.Frames(2);
  EXPECT_FALSE(r->started());
  r->SetEnabled(true);
  t.Frame();
  EXPECT_TRUE(r->startedAtFirstFrame);
  EXPECT_THAT(journal, ElementsAre("A.create", "A.enable", "A.disable", "A.enable", "A.start"));
}

TEST_F(ComponentLifecycle, DisabledComponentIsCreatedButNotEnabledWhenItsObjectActivates) {
  SceneObject* object = t.Create("Drone");
  object->SetActive(false);
  Recorder* r = object->AddComponent<Recorder>(&journal, "A");
  // The component's own switch is turned off before the object wakes. Activation still creates it,
  // so creation depends on the object alone, and enabling on both.
  r->SetEnabled(false);
  object->SetActive(true);
  t.Frames(2);
  EXPECT_THAT(journal, ElementsAre("A.create"));
  EXPECT_EQ(r->frames, 0);
  EXPECT_FALSE(r->isActiveAndEnabled());
}

TEST_F(ComponentLifecycle, DeactivatingAParentDisablesTheWholeSubtreeButLeavesInactiveChildren) {
  SceneObject* root = t.Create("Root");
  SceneObject* child = t.Create("Child", root);
  SceneObject* sleeping = t.Create("Sleeping", root);
  Recorder* rootPart = root->AddComponent<Recorder>(&journal, "R");
  Recorder* childPart = child->AddComponent<Recorder>(&journal, "C");
  sleeping->AddComponent<Recorder>(&journal, "S");
  // S was created and enabled on the active object, so this disables it. Clearing the journal
  // below removes those entries, and any later entry of S would mean it was woken wrongly.
  sleeping->SetActive(false);
  t.Frame();
  journal.clear();

  root->SetActive(false);
  // The child keeps its own flag and is inactive only through its parent, which is how it comes
  // back when the root does.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  t.Frames(2);
  EXPECT_EQ(rootPart->frames, 1);
  EXPECT_EQ(childPart->frames, 1);

  root->SetActive(true);
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("R.disable", "C.disable", "R.enable", "C.enable"));
  EXPECT_EQ(childPart->frames, 2);
  // Activating the root does not touch a child whose own flag is off.
  EXPECT_FALSE(sleeping->activeInHierarchy());
}

TEST_F(ComponentLifecycle, MovingUnderAnInactiveParentDisablesAndMovingOutEnables) {
  SceneObject* hidden = t.Create("Hidden");
  hidden->SetActive(false);
  SceneObject* object = t.Create("Drone");
  object->AddComponent<Recorder>(&journal, "A");
  // The hooks run inside SetParent: no frame passes before the journal is checked.
  object->SetParent(hidden);
  EXPECT_THAT(journal, ElementsAre("A.create", "A.enable", "A.disable"));
  object->SetParent(nullptr);
  EXPECT_THAT(journal, ElementsAre("A.create", "A.enable", "A.disable", "A.enable"));
}

TEST_F(ComponentLifecycle, BatchHoldsCreationBackUntilAwaken) {
  struct Configured : Recorder {
    using Recorder::Recorder;
    void OnCreate() override {
      // Stores the speed as OnCreate finds it. The settings are made after AddComponent, so a hook
      // that ran too early would store 1; -1 means that it never ran.
      seenAtCreate = speed;
      Recorder::OnCreate();
    }
    float speed = 1.0f;
    float seenAtCreate = -1.0f;
  };

  t.world.BeginBatch();
  SceneObject* root = t.Create("Template");
  SceneObject* child = t.Create("Part", root);
  auto* rootPart = root->AddComponent<Configured>(&journal, "R");
  auto* childPart = child->AddComponent<Configured>(&journal, "C");
  rootPart->speed = 7.0f;  // as a scene file's settings would be
  childPart->speed = 3.0f;
  // Activation and enabling inside the batch wait as well.
  child->SetActive(false);
  child->SetActive(true);
  childPart->SetEnabled(false);
  childPart->SetEnabled(true);
  // Ending the batch runs no hooks by itself, as the empty journal shows; they wait for Awaken.
  t.world.EndBatch();
  EXPECT_THAT(journal, IsEmpty());

  // Awakening the root takes its child along, in the same order as an ordinary activation.
  t.world.Awaken(*root);
  EXPECT_THAT(journal, ElementsAre("R.create", "R.enable", "C.create", "C.enable"));
  EXPECT_EQ(rootPart->seenAtCreate, 7.0f);
  EXPECT_EQ(childPart->seenAtCreate, 3.0f);

  // Awakening again does nothing more.
  t.world.Awaken(*root);
  // Still the four entries from the first call: what has been created and enabled is passed over.
  EXPECT_EQ(journal.size(), 4u);
}

TEST_F(ComponentLifecycle, NestedBatchesWaitForTheOutermostEnd) {
  t.world.BeginBatch();
  t.world.BeginBatch();
  SceneObject* object = t.Create("Drone");
  // This closes the inner batch only. The component is added afterwards to show that the outer one
  // still holds creation back.
  t.world.EndBatch();
  object->AddComponent<Recorder>(&journal, "A");
  EXPECT_TRUE(t.world.inBatch());
  t.world.EndBatch();
  EXPECT_THAT(journal, IsEmpty());
  t.world.Awaken(*object);
  EXPECT_THAT(journal, ElementsAre("A.create", "A.enable"));
}

TEST_F(ComponentLifecycle, AwakenSkipsAnInactiveSubtreeUntilItIsActivated) {
  t.world.BeginBatch();
  SceneObject* root = t.Create("Root");
  SceneObject* child = t.Create("Child", root);
  child->SetActive(false);
  root->AddComponent<Recorder>(&journal, "R");
  child->AddComponent<Recorder>(&journal, "C");
  t.world.EndBatch();
  t.world.Awaken(*root);
  EXPECT_THAT(journal, ElementsAre("R.create", "R.enable"));
  // The batch is over, so activating the child creates it at once, without a second Awaken.
  child->SetActive(true);
  EXPECT_THAT(journal, ElementsAre("R.create", "R.enable", "C.create", "C.enable"));
}

TEST_F(ComponentLifecycle, StartRunsOnceEvenAcrossDeactivation) {
  SceneObject* object = t.Create("Drone");
  object->AddComponent<Recorder>(&journal, "A");
  t.Frame();
  object->SetActive(false);
  // A frame passes while the object is inactive, so the start would have a chance to become due
  // again if it were tied to enabling.
  t.Frame();
  object->SetActive(true);
  t.Frames(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.start"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.create"), 1);
  // Enabling is the hook that repeats: once when added and once on reactivation.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.enable"), 2);
}

}  // namespace
}  // namespace engine::test
