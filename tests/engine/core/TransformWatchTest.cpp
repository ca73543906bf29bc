// Transform watchers: a watcher hears every change to its object's world pose (its own transform,
// an ancestor's, a re-parenting of either) and nothing else, also after subtrees move between
// parents.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace engine::test {
namespace {

struct CountingWatcher final : TransformWatcher {
  void OnTransformChanged(bool reparented) override {
    ++heard;
    if (reparented) ++reparentings;
  }
  int heard = 0;
  int reparentings = 0;
};

class TransformWatch : public ::testing::Test {
 protected:
  // Root -> Arm -> Hand, and a separate Other.
  void SetUp() override {
    root = t.Create("Root");
    arm = t.Create("Arm");
    arm->SetParent(root);
    hand = t.Create("Hand");
    hand->SetParent(arm);
    other = t.Create("Other");
    hand->Watch(&watcher);
  }
  void TearDown() override { hand->Unwatch(&watcher); }

  TestWorld t;
  SceneObject* root = nullptr;
  SceneObject* arm = nullptr;
  SceneObject* hand = nullptr;
  SceneObject* other = nullptr;
  CountingWatcher watcher;
};

TEST_F(TransformWatch, HearsItsOwnAndEveryAncestorsChanges) {
  struct Case {
    const char* what;
    SceneObject* object;
    void (*change)(Transform&);
  };
  const Case cases[] = {
      {"own position", hand, [](Transform& x) { x.SetLocalPosition(Vec3(1.0f)); }},
      {"parent rotation", arm, [](Transform& x) { x.SetLocalEulerAngles(Vec3(0.0f, 30.0f, 0.0f)); }},
      {"root scale", root, [](Transform& x) { x.SetLocalScale(Vec3(2.0f)); }},
      {"root world position", root, [](Transform& x) { x.SetPosition(Vec3(5.0f)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    watcher.heard = 0;
    c.change(c.object->transform());
    EXPECT_EQ(watcher.heard, 1);
    EXPECT_EQ(watcher.reparentings, 0);
  }
  watcher.heard = 0;
  other->transform().SetLocalPosition(Vec3(3.0f));
  EXPECT_EQ(watcher.heard, 0) << "an unrelated object moved";
}

TEST_F(TransformWatch, FollowsItsSubtreeToANewParent) {
  arm->SetParent(other);
  EXPECT_GE(watcher.reparentings, 1) << "an ancestor was re-parented";
  watcher.heard = 0;
  root->transform().SetLocalPosition(Vec3(9.0f));
  EXPECT_EQ(watcher.heard, 0) << "the old parent no longer carries it";
  other->transform().SetLocalPosition(Vec3(9.0f));
  EXPECT_EQ(watcher.heard, 1) << "the new parent does";

  // Once it stops watching, nothing is heard, and an ancestor's change costs no visit.
  hand->Unwatch(&watcher);
  watcher.heard = 0;
  other->transform().SetLocalPosition(Vec3(1.0f));
  EXPECT_EQ(watcher.heard, 0);
  hand->Watch(&watcher);  // for TearDown
}

TEST_F(TransformWatch, TwoWatchersOnOneObjectBothHear) {
  CountingWatcher second;
  hand->Watch(&second);
  root->transform().SetLocalPosition(Vec3(2.0f));
  EXPECT_EQ(watcher.heard, 1);
  EXPECT_EQ(second.heard, 1);
  hand->Unwatch(&second);
  root->transform().SetLocalPosition(Vec3(3.0f));
  EXPECT_EQ(second.heard, 1);
  EXPECT_EQ(watcher.heard, 2);
}

}  // namespace
}  // namespace engine::test
