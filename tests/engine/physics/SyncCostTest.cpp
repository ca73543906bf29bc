// What a sync looks at: only the colliders whose objects moved or were re-parented, that were
// made, or whose settings were assigned since the last one; and what it skipped is still where
// the game put it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/HeightfieldCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

constexpr int kBoxes = 20;
const Vec3 kUp(0.0f, 1.0f, 0.0f);

class SyncCostTest : public ::testing::Test {
 protected:
  // A row of boxes 3 m apart along x under one parent, and a still body far off.
  void SetUp() override {
    row = physics.Create("Row");
    for (int i = 0; i < kBoxes; ++i) {
      boxes.push_back(physics.Box("Box" + std::to_string(i), Vec3(3.0f * static_cast<float>(i), 5.0f, 0.0f),
                                  Vec3(1.0f), false, row));
    }
    ball = physics.Ball("Ball", Vec3(0.0f, 5.0f, 100.0f), 0.5f, false);
    physics.Steps(1);
    Sync();
  }
  std::size_t Sync() {
    physics.physics.SyncFromTransforms(physics.world);
    return physics.physics.collidersLastSynced();
  }
  // The collider straight above (x, 0, z), if any.
  Collider* Above(float x, float z) {
    auto hit = physics.physics.Raycast(Vec3(x, 0.0f, z), kUp);
    return hit ? hit->collider : nullptr;
  }

  PhysicsWorld physics;
  SceneObject* row = nullptr;
  std::vector<BoxCollider*> boxes;
  Rigidbody* ball = nullptr;
};

TEST_F(SyncCostTest, LooksOnlyAtWhatChanged) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::size_t lookedAt;
  };
  const Case cases[] = {
      {"nothing", [] {}, 0},
      {"one box moved", [this] { boxes[4]->transform().SetPosition(Vec3(12.0f, 5.0f, 7.0f)); }, 1},
      {"one box scaled", [this] { boxes[5]->transform().SetLocalScale(Vec3(2.0f)); }, 1},
      {"their parent moved", [this] { row->transform().SetPosition(Vec3(0.0f, 0.0f, 1.0f)); }, kBoxes},
      {"one box re-parented", [this] { boxes[6]->object().SetParent(nullptr); }, 1},
      {"the body moved by game code", [this] { ball->transform().SetPosition(Vec3(0.0f, 5.0f, 90.0f)); }, 1},
      {"a new box", [this] { physics.Box("New", Vec3(0.0f, 5.0f, 50.0f), Vec3(1.0f)); }, 1},
      {"a setting assigned", [this] { boxes[7]->size = Vec3(1.5f); }, 1},
      {"a box made a trigger", [this] { boxes[8]->isTrigger = true; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(Sync(), c.lookedAt);
    EXPECT_EQ(Sync(), 0u) << "a second sync has nothing left to do";
  }
}

TEST_F(SyncCostTest, WhatItSkippedIsStillWhereItStands) {
  // Placed once, never looked at again, still hit.
  EXPECT_EQ(Above(9.0f, 0.0f), boxes[3]);
  row->transform().SetPosition(Vec3(0.0f, 0.0f, 10.0f));
  EXPECT_EQ(Above(9.0f, 0.0f), nullptr);
  EXPECT_EQ(Above(9.0f, 10.0f), boxes[3]);
  // A query after nothing changed looks at nothing.
  EXPECT_EQ(Above(12.0f, 10.0f), boxes[4]);
  EXPECT_EQ(physics.physics.collidersLastSynced(), 0u);
  // A box moved out of the row no longer follows it.
  boxes[2]->object().SetParent(nullptr);
  row->transform().SetPosition(Vec3(0.0f, 0.0f, 20.0f));
  EXPECT_EQ(Above(6.0f, 10.0f), boxes[2]);
  EXPECT_EQ(Above(6.0f, 20.0f), nullptr);
  EXPECT_EQ(Above(3.0f, 20.0f), boxes[1]);
  // A setting assigned long after the box was placed still reshapes it.
  boxes[1]->size = Vec3(1.0f, 1.0f, 5.0f);
  EXPECT_EQ(Above(3.0f, 22.0f), boxes[1]);
}

TEST_F(SyncCostTest, GridsAndMeshesAreLookedAtWhenTheirDataChanges) {
  auto* field = physics.Create("Field", Vec3(0.0f, 0.0f, -40.0f))->AddComponent<HeightfieldCollider>();
  field->SetHeights(3, 3, std::vector<float>(9, 1.0f));
  std::shared_ptr<Mesh> grid = Grid(4, 0.0f, 2.0f);
  auto* mesh = physics.Create("Mesh", Vec3(20.0f, 0.0f, -40.0f))->AddComponent<MeshCollider>();
  mesh->SetMesh(grid);
  EXPECT_EQ(Sync(), 2u);
  EXPECT_EQ(Sync(), 0u) << "neither changed";

  field->Resize(3, 3);
  for (float& h : field->mutableHeights()) h = 3.0f;
  field->Commit();
  EXPECT_EQ(Sync(), 1u);
  EXPECT_NEAR(physics.physics.Raycast(Vec3(1.0f, 50.0f, -39.0f), -kUp)->point.y, 3.0f, 1e-4f);

  field->cellSize = 2.0f;  // a plain field: noticed all the same
  EXPECT_EQ(Sync(), 1u);
  EXPECT_TRUE(physics.physics.Raycast(Vec3(3.5f, 50.0f, -36.5f), -kUp));

  for (Vec3& p : grid->positions) p.y += 1.0f;
  grid->MarkChanged();
  EXPECT_EQ(Sync(), 1u);
  EXPECT_NEAR(physics.physics.Raycast(Vec3(22.0f, 50.0f, -38.0f), -kUp)->point.y, 3.0f, 1e-4f);
  EXPECT_EQ(Sync(), 0u);
}

TEST_F(SyncCostTest, RemovedCollidersAreGoneAndTheRestStayWhereTheyAre) {
  // The first, one in the middle and the last: the world's list of colliders closes its gaps.
  for (int i : {0, 9, kBoxes - 1}) physics.world.Destroy(&boxes[static_cast<std::size_t>(i)]->object());
  physics.Frame();
  for (int i = 0; i < kBoxes; ++i) {
    SCOPED_TRACE(i);
    const bool gone = i == 0 || i == 9 || i == kBoxes - 1;
    EXPECT_EQ(Above(3.0f * static_cast<float>(i), 0.0f), gone ? nullptr : boxes[static_cast<std::size_t>(i)]);
  }
  // Those left still move with their parent.
  row->transform().SetPosition(Vec3(0.0f, 0.0f, 5.0f));
  EXPECT_EQ(Above(3.0f, 5.0f), boxes[1]);
  EXPECT_EQ(Above(3.0f * (kBoxes - 2), 5.0f), boxes[kBoxes - 2]);
}

TEST_F(SyncCostTest, ABodyAddedOrRemovedTakesOrReleasesTheCollidersBelowIt) {
  auto* body = row->AddComponent<Rigidbody>();
  body->useGravity = false;
  EXPECT_EQ(Sync(), static_cast<std::size_t>(kBoxes));
  EXPECT_EQ(boxes[0]->attachedRigidbody(), body);
  body->SetVelocity(Vec3(0.0f, 0.0f, 10.0f));
  physics.Steps(10);  // 2 m along z
  EXPECT_EQ(Above(0.0f, 2.0f), boxes[0]);
  EXPECT_EQ(Above(0.0f, 0.0f), nullptr);
  physics.world.Destroy(body);
  physics.Frame();
  physics.Steps(5);  // static again: they stay where they are
  EXPECT_EQ(Above(0.0f, 2.0f), boxes[0]);
  EXPECT_EQ(boxes[0]->attachedRigidbody(), nullptr);
}

}  // namespace
}  // namespace engine::test
