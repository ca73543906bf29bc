// The world's objects: finding them by name, path and tag, deferred destruction (also of single
// components and after a delay of game time), and scene changes that keep the survivors.

#include "engine/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/core/CoreTestSupport.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class WorldFind : public ::testing::Test {
 protected:
  TestWorld t;
};

TEST_F(WorldFind, ByNameFindsActiveObjectsAtAnyDepthFirstCreatedFirst) {
  SceneObject* first = t.Create("Gate");
  SceneObject* holder = t.Create("Course");
  t.Create("Gate", holder);
  SceneObject* inner = t.Create("Ring", holder);
  // Both Gates are active, so the one created first is returned; Ring shows that a plain name
  // without a slash also reaches children, not just roots.
  EXPECT_EQ(t.world.Find("Gate"), first);
  EXPECT_EQ(t.world.Find("Ring"), inner);
  EXPECT_EQ(t.world.Find("Nothing"), nullptr);

  // Find passes over the inactive root and goes on to the Gate under Course, while FindAny pays no
  // heed to activity and still returns the earlier one.
  first->SetActive(false);
  EXPECT_EQ(t.world.Find("Gate"), holder->children()[0]);
  EXPECT_EQ(t.world.FindAny("Gate"), first);
  // Only Course itself is switched off, yet both of its children disappear from Find: an object
  // counts as active only if its ancestors are active too.
  holder->SetActive(false);
  EXPECT_EQ(t.world.Find("Gate"), nullptr);
  EXPECT_EQ(t.world.Find("Ring"), nullptr);
  EXPECT_EQ(t.world.FindAny("Ring"), inner);
}

TEST_F(WorldFind, PathsStartAtARootAndSkipInactiveLinks) {
  SceneObject* canvas = t.Create("Canvas");
  SceneObject* panel = t.Create("Panel", canvas);
  SceneObject* button = t.Create("Button", panel);
  SceneObject* stray = t.Create("Panel");  // a root of the same name, not under Canvas
  t.Create("Button", stray);

  EXPECT_EQ(t.world.Find("Canvas/Panel/Button"), button);
  EXPECT_EQ(t.world.Find("Canvas/Panel"), panel);
  // Each step of a path must be a direct child of the step before. Button lies one level below
  // Panel, so leaving Panel out finds nothing.
  EXPECT_EQ(t.world.Find("Canvas/Button"), nullptr);
  // The first step must be a root, so this resolves through the stray Panel even though the Panel
  // under Canvas was created earlier.
  EXPECT_EQ(t.world.Find("Panel/Button"), stray->children()[0]);

  // An inactive link in the middle is enough to stop Find, even with the last object's own flag
  // untouched. FindAny walks through it, and below also through an inactive root.
  panel->SetActive(false);
  EXPECT_EQ(t.world.Find("Canvas/Panel/Button"), nullptr);
  EXPECT_EQ(t.world.FindAny("Canvas/Panel/Button"), button);
  canvas->SetActive(false);
  EXPECT_EQ(t.world.FindAny("Canvas/Panel/Button"), button);
  // FindChild takes a path relative to the object it is called on and, unlike Find, goes through
  // inactive links.
  EXPECT_EQ(canvas->FindChild("Panel/Button"), button);
}

TEST_F(WorldFind, InactiveObjectOnAPathDoesNotHideAnActiveOneOfTheSameName) {
  SceneObject* canvas = t.Create("Canvas");
  SceneObject* hidden = t.Create("Panel", canvas);
  t.Create("Label", hidden);
  SceneObject* shown = t.Create("Panel", canvas);
  SceneObject* label = t.Create("Label", shown);
  // The inactive Panel is the earlier sibling. A search that settled on the first match by name
  // and only then checked activity would return null here, so Find has to go on to the next
  // sibling, for the last step as well as for one in the middle.
  hidden->SetActive(false);
  EXPECT_EQ(t.world.Find("Canvas/Panel"), shown);
  EXPECT_EQ(t.world.Find("Canvas/Panel/Label"), label);
  EXPECT_EQ(t.world.FindAny("Canvas/Panel"), hidden);
}

TEST_F(WorldFind, PathFallsThroughToALaterRootOfTheSameName) {
  SceneObject* firstHud = t.Create("Hud");
  t.Create("Other", firstHud);
  SceneObject* secondHud = t.Create("Hud");
  SceneObject* score = t.Create("Score", secondHud);
  // The first Hud matches the first step but has no Score. The search must back out of it and try
  // the second root instead of giving up.
  EXPECT_EQ(t.world.Find("Hud/Score"), score);
}

TEST_F(WorldFind, TagsFindActiveObjectsInCreationOrder) {
  SceneObject* a = t.Create("A");
  SceneObject* b = t.Create("B");
  SceneObject* c = t.Create("C", a);
  SceneObject* d = t.Create("D");
  for (SceneObject* o : {a, c, d}) o->SetTag("Ring");
  b->SetTag("Player");

  EXPECT_EQ(t.world.FindWithTag("Ring"), a);
  // The order is that of creation, with the child C between the two roots A and D; B is left out
  // because it carries another tag.
  EXPECT_THAT(t.world.FindAllWithTag("Ring"), ElementsAre(a, c, d));
  EXPECT_EQ(t.world.FindWithTag("Player"), b);
  EXPECT_EQ(t.world.FindWithTag("Missing"), nullptr);
  EXPECT_TRUE(c->CompareTag("Ring"));
  EXPECT_TRUE(b->CompareTag("Player"));

  // This removes two of the three matches, since C is a child of A and becomes inactive with it.
  // Only D remains.
  a->SetActive(false);
  EXPECT_EQ(t.world.FindWithTag("Ring"), d);
  EXPECT_THAT(t.world.FindAllWithTag("Ring"), ElementsAre(d));
  EXPECT_TRUE(t.Create("New")->CompareTag("Untagged"));
}

TEST_F(WorldFind, ObjectsMarkedForDestructionAreNoLongerFound) {
  SceneObject* object = t.Create("Goal");
  object->SetTag("Goal");
  SceneObject* child = t.Create("Flag", object);
  // The mark spreads to children at once: Flag was never passed to Destroy, yet it can't be found
  // either. FindAny overlooks inactivity but not this mark.
  t.world.Destroy(object);
  EXPECT_EQ(t.world.Find("Goal"), nullptr);
  EXPECT_EQ(t.world.FindAny("Goal"), nullptr);
  EXPECT_EQ(t.world.Find("Flag"), nullptr);
  EXPECT_EQ(t.world.FindWithTag("Goal"), nullptr);
  EXPECT_THAT(t.world.FindAllWithTag("Goal"), IsEmpty());
  // Still there until the end of the frame.
  EXPECT_EQ(t.world.objectCount(), 2u);
  // Marking doesn't unlink anything, so the hierarchy can still be walked until the objects are
  // freed.
  EXPECT_EQ(child->parent(), object);
}

TEST_F(WorldFind, ChildMarkedForDestructionIsNotFoundOnItsPath) {
  SceneObject* course = t.Create("Course");
  SceneObject* gate = t.Create("Gate", course);
  // Here the parent stays alive and still holds the child, so each lookup has to check the mark on
  // the last step itself.
  t.world.Destroy(gate);
  EXPECT_EQ(course->FindChild("Gate"), nullptr);
  EXPECT_EQ(t.world.Find("Course/Gate"), nullptr);
  EXPECT_EQ(t.world.FindAny("Course/Gate"), nullptr);
}

class WorldDestroy : public ::testing::Test {
 protected:
  Journal journal;  // outlives the world, whose end still writes to it
  TestWorld t;
};

TEST_F(WorldDestroy, ObjectGoesWithItsChildrenAtTheEndOfTheFrame) {
  SceneObject* root = t.Create("Root");
  SceneObject* child = t.Create("Child", root);
  SceneObject* grandchild = t.Create("Grandchild", child);
  Recorder* rootPart = root->AddComponent<Recorder>(&journal, "R");
  child->AddComponent<Recorder>(&journal, "C");
  grandchild->AddComponent<Recorder>(&journal, "G");
  // The frame lets the components start, and the clear then drops their start-up entries, so the
  // journal holds only what destruction writes.
  t.Frame();
  journal.clear();

  // A Ref turns false once its object is freed, which a raw pointer couldn't show; the raw
  // pointers must not be used after ProcessDestroyed.
  const Ref<SceneObject> childRef = child;
  const Ref<SceneObject> grandchildRef = grandchild;
  rootPart->Destroy(root);
  rootPart->Destroy(root);  // twice changes nothing
  // The mark is immediate, down to the children, but no hook has run and the component is still
  // attached. That work is left to ProcessDestroyed.
  EXPECT_TRUE(child->destroyPending());
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(root->components().size(), 1u);

  t.world.ProcessDestroyed();
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(grandchildRef);
  EXPECT_EQ(t.world.objectCount(), 0u);
  // Each label is checked by itself: disable must come before destroy within a component, while
  // the order between the objects is left open.
  for (const char* label : {"R", "C", "G"}) {
    EXPECT_THAT(EntriesOf(journal, label),
                ElementsAre(std::string(label) + ".disable", std::string(label) + ".destroy"));
  }
}

TEST_F(WorldDestroy, DestroyedChildLeavesItsParent) {
  SceneObject* root = t.Create("Root");
  SceneObject* keep = t.Create("Keep", root);
  SceneObject* drop = t.Create("Drop", root);
  t.world.Destroy(drop);
  t.Frame();
  EXPECT_THAT(root->children(), ElementsAre(keep));
  EXPECT_EQ(root->FindChild("Drop"), nullptr);
  EXPECT_EQ(t.world.objectCount(), 2u);
}

TEST_F(WorldDestroy, OnDestroyMayDestroyAnotherObject) {
  SceneObject* partner = t.Create("Partner");
  const Ref<SceneObject> partnerRef = partner;
  partner->AddComponent<Recorder>(&journal, "P");
  SceneObject* owner = t.Create("Owner");
  // This handler runs inside ProcessDestroyed and marks another object while the pass is under
  // way.
  owner->AddComponent<Recorder>(&journal, "O", Recorder::Actions{.destroy = [&](Recorder& self) {
    self.Destroy(self.Find("Partner"));
  }});
  t.Frame();
  journal.clear();

  t.world.Destroy(owner);
  // One call must be enough: it has to pick up objects marked by handlers during the pass, and the
  // owner's two entries come before the partner's.
  t.world.ProcessDestroyed();
  EXPECT_FALSE(partnerRef);
  EXPECT_EQ(t.world.objectCount(), 0u);
  EXPECT_THAT(journal, ElementsAre("O.disable", "O.destroy", "P.disable", "P.destroy"));
}

// A handler that destroys a component of an object the same pass frees (a part added to it
// after it was doomed): the next pass must not look at the freed object again.
TEST_F(WorldDestroy, AHandlerMayDestroyAPartOfAnObjectTheSamePassFrees) {
  SceneObject* first = t.Create("First");
  SceneObject* doomed = t.Create("Doomed");
  SceneObject* child = t.Create("Child", doomed);
  Recorder* late = nullptr;
  // The handler captures the pointer by reference because its component is added only further
  // down; at this point it is still null.
  first->AddComponent<Recorder>(&journal, "F", Recorder::Actions{.destroy = [&](Recorder& self) {
    self.Destroy(late);
  }});
  t.Frame();
  journal.clear();

  t.world.Destroy(first);
  t.world.Destroy(doomed);
  late = child->AddComponent<Recorder>(&journal, "L");  // after its object was doomed
  const Ref<SceneObject> childRef = child;
  t.world.ProcessDestroyed();
  EXPECT_FALSE(childRef);
  EXPECT_EQ(t.world.objectCount(), 0u);
  t.Frame();  // and nothing is left to look at
  EXPECT_EQ(t.world.objectCount(), 0u);
}

TEST_F(WorldDestroy, DelayedDestructionWaitsForGameTime) {
  SceneObject* object = t.Create("Debris");
  const Ref<SceneObject> ref = object;
  Recorder* part = object->AddComponent<Recorder>(&journal, "D");
  // With a delay the object isn't marked yet, so it stays alive and findable until the time has
  // run out.
  part->Destroy(object, 0.5f);
  EXPECT_FALSE(object->destroyPending());

  t.Frames(10);  // 1/6 s
  t.time.SetTimeScale(0.0f);
  t.Frames(100);  // game time stands still
  t.time.SetTimeScale(1.0f);
  // 10 + 19 = 29 frames of 1/60 s make about 0.483 s of game time, just short of the 0.5 s asked
  // for. The 100 frames at time scale 0 add nothing.
  t.Frames(19);
  ASSERT_TRUE(ref);
  // 10 + 100 + 19 = 129: components still get their frames while game time stands still.
  EXPECT_EQ(part->frames, 129);
  t.Frame();  // 30 frames of game time: half a second
  EXPECT_FALSE(ref);
  EXPECT_THAT(journal, ElementsAre("D.create", "D.enable", "D.start", "D.disable", "D.destroy"));
}

TEST_F(WorldDestroy, DelayGivenAsAFloatEndsOnTheFrameItNames) {
  SceneObject* object = t.Create("Spark");
  const Ref<SceneObject> ref = object;
  t.world.Destroy(object, 0.1f);  // a little more than 0.1 as a float
  t.Frame(0.05);
  EXPECT_TRUE(ref);
  // Two frames of 0.05 s add up to 0.1, a hair less than the float 0.1f widened to double. A
  // strict comparison would let the object live for a third frame.
  t.Frame(0.05);
  EXPECT_FALSE(ref);
}

TEST_F(WorldDestroy, DelayedDestructionOfAnObjectDestroyedMeanwhileIsHarmless) {
  SceneObject* object = t.Create("Debris");
  object->AddComponent<Recorder>(&journal, "D");
  t.world.Destroy(object, 0.1f);
  // The object goes in the first frame, while the delayed request runs out about six frames later.
  // It must then find nothing to do, and 20 frames are enough to reach that moment.
  t.world.Destroy(object);
  t.Frames(20);
  EXPECT_EQ(t.world.objectCount(), 0u);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "D.destroy"), 1);
}

TEST_F(WorldDestroy, SingleComponentGoesAndTheRestStay) {
  SceneObject* object = t.Create("Drone");
  Recorder* drop = object->AddComponent<Recorder>(&journal, "X");
  Recorder* keep = object->AddComponent<Recorder>(&journal, "K");
  t.Frame();
  journal.clear();

  // The component is marked twice, through another component and through the world, yet its hooks
  // may run only once.
  keep->Destroy(drop);
  t.world.Destroy(drop);
  EXPECT_TRUE(drop->destroyPending());
  // The marked component was added first, so a lookup that ignored the mark would return it
  // instead.
  EXPECT_EQ(object->GetComponent<Recorder>(), keep);
  EXPECT_EQ(object->GetComponents<Recorder>(), std::vector<Recorder*>{keep});
  EXPECT_EQ(object->components().size(), 2u);  // still there until the end of the frame
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("X.disable", "X.destroy"));
  ASSERT_EQ(object->components().size(), 1u);
  EXPECT_EQ(object->components()[0].get(), keep);
  // One frame before and one during the removal: a neighbour leaving the list must not cost this
  // component its turn.
  EXPECT_EQ(keep->frames, 2);
  EXPECT_FALSE(object->destroyPending());
}

TEST_F(WorldDestroy, DisabledComponentIsDestroyedWithoutASecondDisable) {
  SceneObject* object = t.Create("Drone");
  Recorder* part = object->AddComponent<Recorder>(&journal, "A");
  // The component was created and enabled as it was added, so this writes the only disable entry.
  // There is no start entry because no frame ran while it was enabled.
  part->SetEnabled(false);
  t.world.Destroy(object);
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("A.create", "A.enable", "A.disable", "A.destroy"));
}

TEST_F(WorldDestroy, ObjectThatNeverCameToLifeIsDestroyedWithoutHooks) {
  SceneObject* object = t.Create("Dormant");
  // The object is inactive before the component is added, so its create hook never runs, and a
  // component that was never created gets no destroy hook either.
  object->SetActive(false);
  object->AddComponent<Recorder>(&journal, "A");
  t.world.Destroy(object);
  t.Frame();
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(t.world.objectCount(), 0u);
}

TEST_F(WorldDestroy, InactiveObjectIsDestroyedWithoutASecondDisable) {
  SceneObject* object = t.Create("Drone");
  object->AddComponent<Recorder>(&journal, "A");
  // Unlike the dormant object above, this one was active when the component was added. Create and
  // enable have already run, and switching the object off writes the disable entry.
  object->SetActive(false);
  t.world.Destroy(object);
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("A.create", "A.enable", "A.disable", "A.destroy"));
}

TEST(WorldLifetime, EndingTheWorldDestroysEveryObject) {
  Journal journal;
  {
    // The inner scope ends the world while the journal is still alive, so the entries written by
    // its destruction can be read afterwards.
    TestWorld t;
    SceneObject* root = t.Create("Root");
    root->AddComponent<Recorder>(&journal, "R");
    t.Create("Child", root)->AddComponent<Recorder>(&journal, "C");
    t.Create("Other")->AddComponent<Recorder>(&journal, "O");
    t.Frame();
    journal.clear();
  }
  EXPECT_THAT(journal, UnorderedElementsAre("R.disable", "R.destroy", "C.disable", "C.destroy",
                                            "O.disable", "O.destroy"));
  for (const char* label : {"R", "C", "O"}) {
    EXPECT_THAT(EntriesOf(journal, label),
                ElementsAre(std::string(label) + ".disable", std::string(label) + ".destroy"));
  }
}

TEST_F(WorldDestroy, SceneChangeKeepsOnlySurvivorsAndTheirChildren) {
  SceneObject* music = t.Create("Music");
  SceneObject* track = t.Create("Track", music);
  SceneObject* keeper = t.Create("Keeper");
  SceneObject* keeperChild = t.Create("KeeperChild", keeper);
  SceneObject* level = t.Create("Level");
  SceneObject* gate = t.Create("Gate", level);
  level->AddComponent<Recorder>(&journal, "L");
  music->SurviveSceneLoads();
  keeperChild->SurviveSceneLoads();  // marks its root
  const Ref<SceneObject> levelRef = level;
  const Ref<SceneObject> gateRef = gate;

  // The change takes effect within the call; neither a frame nor ProcessDestroyed is needed for
  // the refs to turn false.
  t.world.DestroyAllExceptSurvivors();
  EXPECT_FALSE(levelRef);
  EXPECT_FALSE(gateRef);
  // Track was never marked itself but stays with its parent, and Keeper stays because its child
  // was marked. The remaining objects keep their creation order.
  EXPECT_THAT(t.world.objects(), ElementsAre(music, track, keeper, keeperChild));
  EXPECT_THAT(t.world.roots(), ElementsAre(music, keeper));
  EXPECT_TRUE(keeper->survivesSceneLoads());
  EXPECT_THAT(journal, ElementsAre("L.create", "L.enable", "L.disable", "L.destroy"));
}

}  // namespace
}  // namespace engine::test
