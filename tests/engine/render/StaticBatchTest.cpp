// Scenery under a StaticBatch: drawn as one merged item per material (and cell), its members
// left out, blended surfaces and moving parts on their own, and the batch made again only when
// a member comes, goes, changes or moves.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/render/FramePlan.h"
#include "engine/render/Primitives.h"
#include "engine/render/StaticBatch.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::test {
namespace {

// Puts a StaticBatch on an empty root in front of a camera and lets tests hang cubes under it. A
// test changes the scene, calls Build for one frame, then compares Drawn() and the batch's
// counters with what it expects. The counters run on over the fixture's life, so expected values
// add up from one Build to the next.
class StaticBatchTest : public ::testing::Test {
 protected:
  StaticBatchTest() {
    camera = scene.AddCamera("Eye", Vec3(0, 0, -20));
    // A round figure for the tests that shorten the view: a drawDistance of 0.2 makes it 200
    // units.
    camera->farClipPlane = 1000.0f;
    root = scene.world.CreateObject("Scenery");
    batch = root->AddComponent<StaticBatch>();
  }
  SceneObject* Prop(std::string name, const std::shared_ptr<Material>& material, Vec3 at,
                    SceneObject* parent = nullptr) {
    // Placed first and parented afterwards, so `at` is a world position even when the parent has
    // been moved.
    SceneObject* o = scene.AddDrawn(std::move(name), cube, material, at);
    o->SetParent(parent ? parent : root);
    return o;
  }
  // Stands for one frame. Calling it again without a change is how tests let frames pass, which
  // matters to the batch because it tells a single move from continued motion. The level is handed
  // over afresh, so a changed drawDistance counts from the next call.
  void Build() { plan.Build(scene.renderer().registry(), nullptr, 0.0, scene.renderer().screenSize(), level); }
  // What the frame draws: a member's name, or "batch:MATERIAL xN" for a merged piece of N cubes.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> names;
    for (const auto* list : {&plan.pass(0).opaque, &plan.pass(0).transparent}) {
      for (const DrawItem& item : *list) {
        // An item without a renderer is a merged piece, which belongs to no single object, so it
        // is named by its material.
        if (item.renderer) {
          names.push_back(item.renderer->object().name());
        } else {
          // Whole cubes by integer division: three merged cubes give x3, while a cube merged with
          // a plane of 2 triangles still reads x1.
          names.push_back("batch:" + item.material->name() + " x" +
                          std::to_string(item.mesh->triangleCount() / cube->triangleCount()));
        }
      }
    }
    // Sorted so that expectations don't depend on draw order. Duplicates stay, which lets two
    // batches with the same material show up as two entries.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared first and so destroyed last: the plan below, whose items point at renderers and
  // materials, goes before the world does.
  RenderWorld scene;
  Camera* camera = nullptr;
  SceneObject* root = nullptr;
  StaticBatch* batch = nullptr;
  std::shared_ptr<Mesh> cube = MakeCube();
  std::shared_ptr<Material> stone = Named(MakeMaterial(Colour{0.6f, 0.6f, 0.6f, 1}), "Stone");
  std::shared_ptr<Material> brick = Named(MakeMaterial(Colour{0.8f, 0.3f, 0.2f, 1}), "Brick");
  QualityLevel level{"Test", 1.0f, 0, 1.0f, true};
  FramePlan plan;

 private:
  // Gives a material the name that Drawn() prints for its merged piece, and returns it so that it
  // can be used in a member initialiser.
  static std::shared_ptr<Material> Named(std::shared_ptr<Material> m, const char* name) {
    m->SetName(name);
    return m;
  }
};

TEST_F(StaticBatchTest, DrawsOneMergedItemPerMaterialInPlaceOfItsMembers) {
  Prop("Wall A", stone, {-3, 0, 0});
  SceneObject* house = Prop("Wall B", stone, {0, 0, 0});
  Prop("Chimney", brick, {0, 2, 0}, house);  // a grandchild counts too
  Prop("Wall C", stone, {3, 0, 0});
  auto glass = MakeMaterial(Colour{0.5f, 0.7f, 1, 0.4f});
  // Set explicitly, and it is what keeps the window out of the merged pieces.
  glass->transparent = true;
  Prop("Window", glass, {0, 0, -1});
  scene.AddDrawn("Drone", cube, stone, {0, 5, 0});  // not under the batch
  // 200 triangles: over a limit of 100, drawn on its own.
  scene.AddDrawn("Ground", MakePlane(10.0f, 10), stone, {0, -1, 0})->SetParent(root);
  // The limit applies to each member's own mesh. The ground's 10 by 10 squares of two triangles
  // make 200 and exceed it; a cube stays below.
  batch->maxTriangles = 100;
  Build();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"Drone", "Ground", "Window", "batch:Brick x1", "batch:Stone x3"}));
  // The merged mesh sits where the members do: the world box of all three walls.
  for (const DrawItem& item : plan.pass(0).opaque) {
    // Drone and Ground use the stone material too, so the renderer has to be checked as well to
    // find the merged piece.
    if (item.renderer || item.material != stone.get()) continue;
    // Walls at x -3, 0 and 3 with half a unit to each side span -3.5 to 3.5. The root stands at
    // the origin, so the mesh's own space and the world agree here.
    EXPECT_TRUE(VecNear(item.mesh->bounds().min, Vec3(-3.5f, -0.5f, -0.5f)));
    EXPECT_TRUE(VecNear(item.mesh->bounds().max, Vec3(3.5f, 0.5f, 0.5f)));
  }
  EXPECT_EQ(batch->builds(), 1);
  Build();
  EXPECT_EQ(batch->builds(), 1) << "nothing changed, nothing made again";
}

TEST_F(StaticBatchTest, IsMadeAgainWhenAMemberGoesChangesItsMaterialOrMovesOnce) {
  SceneObject* a = Prop("A", stone, {-3, 0, 0});
  SceneObject* b = Prop("B", stone, {3, 0, 0});
  Build();
  // The steps build on one another: B stays brick from the second step on, which is why it returns
  // as brick after being deactivated. Their order can't be changed without changing the expected
  // lists.
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> drawn;
  } steps[] = {
      {"moved once: settles in the batch", [&] { a->transform().SetPosition({-3, 1, 0}); }, {"batch:Stone x2"}},
      {"given another material", [&] { b->GetComponent<MeshRenderer>()->SetSharedMaterial(brick); },
       {"batch:Brick x1", "batch:Stone x1"}},
      {"deactivated", [&] { b->SetActive(false); }, {"batch:Stone x1"}},
      {"back again", [&] { b->SetActive(true); }, {"batch:Brick x1", "batch:Stone x1"}},
      {"a newcomer", [&] { Prop("C", stone, {0, 3, 0}); }, {"batch:Brick x1", "batch:Stone x2"}},
  };
  int builds = batch->builds();
  for (const Step& step : steps) {
    step.change();
    Build();
    EXPECT_EQ(Drawn(), step.drawn) << step.what;
    // The expected count grows by exactly one a step, so a change that caused two builds would
    // fail as much as one that caused none.
    EXPECT_EQ(batch->builds(), ++builds) << step.what;
    Build();
    EXPECT_EQ(batch->builds(), builds) << step.what << ": once, not every frame";
  }
  // The moved member is drawn where it now stands.
  for (const DrawItem& item : plan.pass(0).opaque) {
    if (item.material == stone.get()) {
      // The stone piece now holds A at y 1 and C at y 3, so its top is 3 + 0.5.
      EXPECT_NEAR(item.mesh->bounds().max.y, 3.5f, 1e-5f);
    }
  }
}

TEST_F(StaticBatchTest, AMovingPartIsDrawnOnItsOwnUntilItHasStoodStill) {
  Prop("Mast", stone, {0, 0, 0});
  SceneObject* blade = Prop("Blade", stone, {0, 2, 0});
  Build();
  ASSERT_EQ(Drawn(), (std::vector<std::string>{"batch:Stone x2"}));
  for (int frame = 1; frame <= 40; ++frame) {
    // A new angle in each frame, so the blade counts as moving throughout the loop.
    blade->transform().SetRotation(Euler(0, 0, 9.0f * static_cast<float>(frame)));
    Build();
    // The first frame is left out because a single move still keeps the blade in the batch. It is
    // the second move in a row that takes it out.
    if (frame >= 2) {
      EXPECT_EQ(Drawn(), (std::vector<std::string>{"Blade", "batch:Stone x1"})) << "frame " << frame;
    }
  }
  // Made at the start, with the first move, and without the blade: never again while it turns.
  EXPECT_EQ(batch->builds(), 3);
  // Runs one frame short of kSettleFrames, with the blade still on its own. The Build after the
  // loop is the still frame that completes the count.
  for (int frame = 1; frame < StaticBatch::kSettleFrames; ++frame) {
    Build();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"Blade", "batch:Stone x1"})) << "still frame " << frame;
  }
  Build();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"batch:Stone x2"})) << "back in once it stood still";
  // Rejoining costs one build on top of the three before.
  EXPECT_EQ(batch->builds(), 4);
}

TEST_F(StaticBatchTest, CellsKeepFarSceneryOutOfTheFrame) {
  // Set before the first Build, so the props are sorted into cells from the start.
  batch->cellSize = 100.0f;
  level.drawDistance = 0.2f;  // 200 units
  Prop("Near 1", stone, {5, 0, 10});  // one cell, 0 to 100 across and along
  Prop("Near 2", stone, {15, 0, 20});
  // Lies 470 units ahead of the camera at z -20, well past the 200 that are drawn. The next prop
  // is near enough but behind the camera.
  Prop("Far", stone, {0, 0, 450});
  Prop("Behind", stone, {0, 0, -150});
  Build();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"batch:Stone x2"}));
  // Counts the two pieces left out, one for Far's cell and one for Behind's.
  EXPECT_EQ(plan.pass(0).culled, 2);
  // Zero turns the cells off, so the four props and the newcomer share one piece. It is drawn or
  // left out as a whole, and since part of it is in view, Far and Behind are drawn with it: x5.
  batch->cellSize = 0.0f;
  Prop("Newcomer", stone, {0, 0, 30});
  Build();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"batch:Stone x5"})) << "one cell: nothing left out";
}

TEST_F(StaticBatchTest, LeavesEverythingToItsMembersOnceDisabled) {
  Prop("A", stone, {-3, 0, 0});
  Prop("B", stone, {3, 0, 0});
  Build();
  // Takes effect in the very next frame, in both directions: the members draw themselves as soon
  // as the batch is off and are merged again as soon as it is on.
  batch->SetEnabled(false);
  Build();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"A", "B"}));
  batch->SetEnabled(true);
  Build();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"batch:Stone x2"}));
}

TEST_F(StaticBatchTest, AModelsBatchFliesWithItsRootWithoutBeingMadeAgain) {
  // Moved before the parts are added, whose positions are in the world: the motor at x 11
  // therefore sits at 1 on the model, the point looked up at the end.
  root->transform().SetPosition({10, 0, 0});
  Prop("Frame", stone, {10, 0, 0});
  Prop("Motor", brick, {11, 0, 0});
  Build();
  ASSERT_EQ(Drawn(), (std::vector<std::string>{"batch:Brick x1", "batch:Stone x1"}));
  for (int frame = 1; frame <= 20; ++frame) {
    // The root alone is moved, in each frame, and ends at x 10 - 8 = 2 and y 2. The parts keep
    // their places relative to it, so the merged meshes stay valid and only the pose they are
    // drawn with changes.
    root->transform().SetPositionAndRotation({10.0f - 0.4f * static_cast<float>(frame), 0.1f * static_cast<float>(frame), 0.0f},
                                             Euler(0, 11.0f * static_cast<float>(frame), 0));
    Build();
  }
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"batch:Brick x1", "batch:Stone x1"}));
  EXPECT_EQ(batch->builds(), 1) << "the parts never moved on the model";
  // Drawn where the motor is now: the piece's mesh times the root's pose.
  const Vec3 motor = root->transform().TransformPoint(Vec3(1, 0, 0));
  for (const DrawItem& item : plan.pass(0).opaque) {
    if (item.material != brick.get()) continue;
    // The merged mesh is in the root's space, so its box has to go through item.model before it
    // can be compared with a world position.
    const Bounds drawn = TransformBounds(item.mesh->bounds(), item.model);
    // Compares centres because a turned box gets a larger axis-aligned box around it, while its
    // centre still lands on the motor.
    EXPECT_TRUE(VecNear(drawn.center(), motor, 1e-3f)) << drawn.center().x << " " << drawn.center().z;
  }
}

TEST_F(StaticBatchTest, AChildWithABatchOfItsOwnDrawsItsPartItself) {
  Prop("Wall", stone, {0, 0, 0});
  SceneObject* inner = scene.world.CreateObject("Inner");
  inner->SetParent(root);
  auto* innerBatch = inner->AddComponent<StaticBatch>();
  Prop("Tower", stone, {0, 3, 0}, inner);
  Build();
  // One entry from each batch. The outer one leaves the tower alone, or it would read x2 or be
  // drawn twice.
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"batch:Stone x1", "batch:Stone x1"}));
  EXPECT_EQ(innerBatch->pieces().size(), 1u);
  innerBatch->SetEnabled(false);
  Build();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"batch:Stone x2"})) << "a disabled inner batch is ours again";
}

TEST_F(StaticBatchTest, OnlyTheCellsWhereSomethingChangedAreMadeAgain) {
  batch->cellSize = 100.0f;
  // Each tile stands at the origin and holds two stone trees and a brick one at x 50, 150, 250 or
  // 350, the middle of a 100-unit cell. Moving or hiding a tile thus affects whole cells.
  SceneObject* tiles[4];
  for (int i = 0; i < 4; ++i) {
    tiles[i] = scene.world.CreateObject("Tile " + std::to_string(i));
    tiles[i]->SetParent(root);
    for (int j = 0; j < 3; ++j) {
      Prop("Tree", j == 2 ? brick : stone, {50.0f + 100.0f * static_cast<float>(i), 0, 10.0f * static_cast<float>(j)},
           tiles[i]);
    }
  }
  Build();
  // piecesBuilt() is a running total of pieces made, while pieces() holds those that exist now.
  // The checks below need both to tell a rebuilt cell from an emptied one.
  ASSERT_EQ(batch->piecesBuilt(), 8) << "four cells of two materials";
  // A tile leaves the ring and comes back elsewhere: its old cell and its new one are made
  // again, the other three stay.
  tiles[0]->transform().SetPosition({400, 0, 0});
  Build();
  EXPECT_EQ(batch->piecesBuilt(), 8 + 2) << "the new cell's two pieces; the old one is left empty";
  // Tile 0's trees went from x 50 to 450, a cell that was empty before: two pieces gone and two
  // new, so still 8.
  EXPECT_EQ(batch->pieces().size(), 8u);
  tiles[1]->SetActive(false);
  Build();
  EXPECT_EQ(batch->piecesBuilt(), 8 + 2) << "an emptied cell only loses its pieces";
  EXPECT_EQ(batch->pieces().size(), 6u);
}

TEST_F(StaticBatchTest, AStillBatchIsNotLookedThroughAgainUntilSomethingUnderItChanges) {
  SceneObject* a = Prop("A", stone, {-3, 0, 0});
  SceneObject* b = Prop("B", stone, {3, 0, 0});
  SceneObject* bare = scene.world.CreateObject("Bare");  // no renderer yet
  bare->SetParent(root);
  SceneObject* drone = scene.AddDrawn("Drone", cube, brick, {0, 5, 0});  // not under the batch
  // A mesh of its own, since a later step edits its vertices in place; doing that to `cube` would
  // alter the other objects that share it.
  const std::shared_ptr<Mesh> wide = MakeCube();
  // Lets the new batch settle, so that the first step, which changes nothing, starts from rest.
  for (int i = 0; i < 2; ++i) Build();
  // Steps build on one another here too. Once B's material() has been called it keeps its own
  // copy, named "Stone (own copy)", which splits the stone into two pieces for as long as B is in
  // the batch.
  struct Step {
    const char* what;
    std::function<void()> change;
    bool looked;  // whether the batch looked through its objects again
    std::vector<std::string> drawn;
  } steps[] = {
      {"nothing", [] {}, false, {"Drone", "batch:Stone x2"}},
      {"something elsewhere moves", [&] { drone->transform().SetPosition({1, 5, 0}); }, false,
       {"Drone", "batch:Stone x2"}},
      {"a member is set where it already is", [&] { a->transform().SetPosition(a->transform().position()); }, false,
       {"Drone", "batch:Stone x2"}},
      {"a member moves", [&] { a->transform().SetPosition({-3, 2, 0}); }, true, {"Drone", "batch:Stone x2"}},
      {"a member's holder is given another mesh",
       [&] { b->GetComponent<MeshHolder>()->SetMesh(MakePlane(1.0f, 1)); }, true, {"Drone", "batch:Stone x1"}},
      {"and back", [&] { b->GetComponent<MeshHolder>()->SetMesh(cube); }, true, {"Drone", "batch:Stone x2"}},
      {"a member gets its own material", [&] { b->GetComponent<MeshRenderer>()->material().colour = Colour{1, 1, 0, 1}; },
       true, {"Drone", "batch:Stone (own copy) x1", "batch:Stone x1"}},
      {"a member's renderer is turned off", [&] { b->GetComponent<MeshRenderer>()->SetEnabled(false); }, true,
       {"Drone", "batch:Stone x1"}},
      {"and on", [&] { b->GetComponent<MeshRenderer>()->SetEnabled(true); }, true,
       {"Drone", "batch:Stone (own copy) x1", "batch:Stone x1"}},
      {"an object under the root gets a mesh and a renderer",
       [&] {
         // Mesh and renderer arrive on an object that was already under the root, so the batch has
         // to notice new components and not just new children.
         bare->AddComponent<MeshHolder>()->mesh = wide;
         bare->AddComponent<MeshRenderer>()->SetSharedMaterial(brick);
       },
       true, {"Drone", "batch:Brick x1", "batch:Stone (own copy) x1", "batch:Stone x1"}},
      {"the mesh of a member changes in place", [&] { wide->positions[0].x += 0.5f, wide->MarkChanged(); }, true,
       {"Drone", "batch:Brick x1", "batch:Stone (own copy) x1", "batch:Stone x1"}},
      {"a member leaves the root", [&] { b->SetParent(nullptr); }, true, {"B", "Drone", "batch:Brick x1", "batch:Stone x1"}},
      {"and comes back", [&] { b->SetParent(root); }, true,
       {"Drone", "batch:Brick x1", "batch:Stone (own copy) x1", "batch:Stone x1"}},
      {"a member is destroyed", [&] { scene.world.Destroy(bare), scene.world.ProcessDestroyed(); }, true,
       {"Drone", "batch:Stone (own copy) x1", "batch:Stone x1"}},
  };
  for (const Step& step : steps) {
    // Read before the change, so that a walk made by the change itself would count as well as one
    // made in Build.
    const int walks = batch->walks();
    step.change();
    Build();
    // Asks whether the batch looked again, not how often: a move may take a further walk in the
    // following frame.
    EXPECT_EQ(batch->walks() > walks, step.looked) << step.what;
    EXPECT_EQ(Drawn(), step.drawn) << step.what;
    // Settled again (a move is followed for one more frame, to tell one move from motion):
    // the frames after look at nothing.
    Build();
    const int settled = batch->walks();
    for (int i = 0; i < 3; ++i) Build();
    EXPECT_EQ(batch->walks(), settled) << step.what << ": looked at again with nothing changed";
    EXPECT_EQ(Drawn(), step.drawn) << step.what << ", frames later";
  }
  // The moved member is drawn where it now stands.
  float top = 0.0f;
  for (const DrawItem& item : plan.pass(0).opaque) {
    // Merged pieces alone: the drone at y 5 draws itself and would otherwise be the highest.
    if (!item.renderer) top = std::max(top, TransformBounds(item.mesh->bounds(), item.model).max.y);
  }
  // A was moved to y 2, and half a cube above that is 2.5.
  EXPECT_NEAR(top, 2.5f, 1e-5f);
}

TEST_F(StaticBatchTest, ABatchThatGoesHandsItsMembersBackAndOneThatTakesOverFindsThem) {
  Prop("Wall", stone, {0, 0, 0});
  SceneObject* inner = scene.world.CreateObject("Inner");
  inner->SetParent(root);
  auto* innerBatch = inner->AddComponent<StaticBatch>();
  Prop("Tower", stone, {0, 3, 0}, inner);
  // Two frames, so nothing is pending from the setup and the regrouping below can come from the
  // batch's removal alone.
  for (int i = 0; i < 2; ++i) Build();
  ASSERT_EQ(Drawn(), (std::vector<std::string>{"batch:Stone x1", "batch:Stone x1"}));
  // The inner batch goes: its tower joins the outer batch, with nothing else marked.
  scene.world.Destroy(innerBatch);
  // The destruction is carried out here, so the next Build finds the inner batch gone.
  scene.world.ProcessDestroyed();
  Build();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"batch:Stone x2"}));
  // The outer batch goes: every member draws itself again.
  scene.world.Destroy(batch);
  // The fixture's `batch` pointer dangles from here on and must not be used in the rest of the
  // test.
  scene.world.ProcessDestroyed();
  Build();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"Tower", "Wall"}));
}

}  // namespace
}  // namespace engine::test
