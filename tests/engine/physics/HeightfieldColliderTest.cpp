// Heightfield colliders: ray casts meet the same surface as the triangles of a mesh over the same
// corners (split along the same diagonal), in the object's frame with its position and scale,
// rebuilt when the heights change; bodies rest on them; unusable grids collide with nothing.

#include <cmath>
#include <vector>

#include "engine/physics/HeightfieldCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

const Vec3 kDown(0.0f, -1.0f, 0.0f);
constexpr int kCorners = 17;

// Rough ground with saddles, so that the choice of each cell's diagonal matters.
std::vector<float> RoughHeights(int columns, int rows) {
  std::vector<float> heights;
  for (int z = 0; z < rows; ++z) {
    for (int x = 0; x < columns; ++x) {
      const float checker = ((x + z) % 2 == 0) ? 1.5f : -1.5f;
      heights.push_back(checker + 0.3f * std::sin(0.7f * static_cast<float>(x)) + 0.1f * static_cast<float>(z));
    }
  }
  return heights;
}

// The triangles a terrain tile draws over those corners: (x, z) (x, z+1) (x+1, z) and
// (x+1, z) (x, z+1) (x+1, z+1).
std::shared_ptr<Mesh> TrianglesOver(const std::vector<float>& heights, int columns, int rows) {
  auto mesh = std::make_shared<Mesh>();
  for (int z = 0; z < rows; ++z) {
    for (int x = 0; x < columns; ++x) {
      mesh->positions.emplace_back(static_cast<float>(x), heights[static_cast<std::size_t>(z * columns + x)],
                                   static_cast<float>(z));
    }
  }
  for (int z = 0; z + 1 < rows; ++z) {
    for (int x = 0; x + 1 < columns; ++x) {
      const auto i = static_cast<std::uint32_t>(z * columns + x);
      const auto row = static_cast<std::uint32_t>(columns);
      mesh->indices.insert(mesh->indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
    }
  }
  mesh->RecalculateBounds();
  return mesh;
}

std::optional<RaycastHit> Down(PhysicsWorld& world, float x, float z, LayerMask mask = kDefaultRaycastLayers) {
  return world.physics.Raycast(Vec3(x, 50.0f, z), kDown, kUnlimitedDistance, mask);
}

// Points inside cells on both sides of their diagonals, on cell edges and near the far corner.
std::vector<Vec2> SamplePoints() {
  std::vector<Vec2> points;
  for (float x = 0.13f; x < 15.9f; x += 0.71f) {
    for (float z = 0.29f; z < 15.9f; z += 0.83f) points.emplace_back(x, z);
  }
  points.emplace_back(3.0f, 7.5f);
  points.emplace_back(15.95f, 15.95f);
  return points;
}

TEST(HeightfieldColliderTest, RaysMeetTheSurfaceOfTheTrianglesOverTheSameCorners) {
  const std::vector<float> heights = RoughHeights(kCorners, kCorners);

  PhysicsWorld field;
  auto* heightfield = field.Create("Field")->AddComponent<HeightfieldCollider>();
  heightfield->SetHeights(kCorners, kCorners, heights);

  PhysicsWorld meshWorld;
  meshWorld.Create("Mesh")->AddComponent<MeshCollider>()->SetMesh(TrianglesOver(heights, kCorners, kCorners));

  for (const Vec2& p : SamplePoints()) {
    SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
    const auto fieldHit = Down(field, p.x, p.y);
    const auto meshHit = Down(meshWorld, p.x, p.y);
    ASSERT_TRUE(fieldHit);
    ASSERT_TRUE(meshHit);
    EXPECT_EQ(fieldHit->collider, heightfield);
    EXPECT_NEAR(fieldHit->point.y, meshHit->point.y, 1e-4f);
    EXPECT_NEAR(fieldHit->point.y, heightfield->HeightAt(p.x, p.y), 1e-4f);
    // On a diagonal either triangle's normal is right.
    const float across = p.x - std::floor(p.x) + p.y - std::floor(p.y);
    if (std::abs(across - 1.0f) > 0.01f) {
      EXPECT_TRUE(VecNear(fieldHit->normal, meshHit->normal, 1e-3f));
    }
  }
}

TEST(HeightfieldColliderTest, HeightAtFollowsEachCellsDiagonal) {
  PhysicsWorld world;
  auto* heightfield = world.Create("Field")->AddComponent<HeightfieldCollider>();
  // One saddle cell: the near and far corners high, the other two low. Split from (1, 0) to
  // (0, 1), the centre lies on the low diagonal.
  heightfield->SetHeights(2, 2, {4.0f, 0.0f, 0.0f, 4.0f});
  struct Case {
    float x, z, height;
  };
  for (const Case& c : {Case{0.0f, 0.0f, 4.0f}, Case{1.0f, 0.0f, 0.0f}, Case{0.0f, 1.0f, 0.0f},
                        Case{1.0f, 1.0f, 4.0f}, Case{0.5f, 0.5f, 0.0f}, Case{0.25f, 0.25f, 2.0f},
                        Case{0.75f, 0.75f, 2.0f}, Case{2.0f, 0.5f, 0.0f}, Case{-0.1f, 0.5f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    EXPECT_NEAR(heightfield->HeightAt(c.x, c.z), c.height, 1e-5f);
  }
  const auto hit = Down(world, 0.5f, 0.5f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
}

TEST(HeightfieldColliderTest, TheObjectsPlacementScaleAndLayerApply) {
  const std::vector<float> heights = RoughHeights(kCorners, kCorners);
  PhysicsWorld world;
  SceneObject* tile = world.Create("Tile", Vec3(120.0f, 5.0f, -240.0f));
  tile->transform().SetLocalScale(Vec3(2.0f));
  tile->SetLayer(3);
  auto* heightfield = tile->AddComponent<HeightfieldCollider>();
  heightfield->cellSize = 1.0f;
  heightfield->SetHeights(kCorners, kCorners, heights);

  for (const Vec2& p : {Vec2(0.4f, 0.7f), Vec2(7.6f, 3.2f), Vec2(15.5f, 15.1f)}) {
    const auto hit = Down(world, 120.0f + 2.0f * p.x, -240.0f + 2.0f * p.y, LayerBit(3));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 5.0f + 2.0f * heightfield->HeightAt(p.x, p.y), 1e-3f);
  }
  EXPECT_FALSE(Down(world, 150.0f, -220.0f, LayerBit(0)));
  // Beyond the grid's far edge (16 cells of 2 units) there is nothing.
  EXPECT_FALSE(Down(world, 120.0f + 33.0f, -240.0f + 5.0f));
}

TEST(HeightfieldColliderTest, NewHeightsAndCellSizesRebuildTheShape) {
  PhysicsWorld world;
  auto* heightfield = world.Create("Field")->AddComponent<HeightfieldCollider>();
  heightfield->SetHeights(3, 3, std::vector<float>(9, 1.0f));
  ASSERT_TRUE(Down(world, 1.5f, 1.5f));
  EXPECT_NEAR(Down(world, 1.5f, 1.5f)->point.y, 1.0f, 1e-4f);

  heightfield->Resize(3, 3);
  for (float& h : heightfield->mutableHeights()) h = -2.0f;
  heightfield->Commit();
  EXPECT_NEAR(Down(world, 1.5f, 1.5f)->point.y, -2.0f, 1e-4f);

  heightfield->cellSize = 4.0f;
  const auto wide = Down(world, 7.0f, 7.0f);
  ASSERT_TRUE(wide);
  EXPECT_NEAR(wide->point.y, -2.0f, 1e-4f);
}

TEST(HeightfieldColliderTest, ABodyComesToRestOnIt) {
  PhysicsWorld world;
  world.Create("Field", Vec3(-8.0f, 0.0f, -8.0f))->AddComponent<HeightfieldCollider>()->SetHeights(
      kCorners, kCorners, std::vector<float>(kCorners * kCorners, 2.0f));
  Rigidbody* ball = world.Ball("Ball", Vec3(0.0f, 6.0f, 0.0f), 0.5f);
  world.Steps(150);
  EXPECT_NEAR(ball->transform().position().y, 2.5f, 0.05f);
}

TEST(HeightfieldColliderTest, UnusableGridsCollideWithNothing) {
  struct Case {
    const char* what;
    int columns, rows;
    std::vector<float> heights;
  };
  const float nan = std::nanf("");
  for (const Case& c : {Case{"one column", 1, 4, {0, 0, 0, 0}}, Case{"too few heights", 3, 3, {0, 0, 0}},
                        Case{"not a number", 2, 2, {0, nan, 0, 0}}, Case{"empty", 0, 0, {}}}) {
    SCOPED_TRACE(c.what);
    PhysicsWorld world;
    world.Create("Field")->AddComponent<HeightfieldCollider>()->SetHeights(c.columns, c.rows, c.heights);
    EXPECT_FALSE(Down(world, 0.5f, 0.5f));
  }
}

}  // namespace
}  // namespace engine::test
