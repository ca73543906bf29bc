// The height map in a running world: the default grid's counts, extent, winding and heights;
// exact positions of a small grid; sizes that give no vertices or are refused; no rebuild while
// nothing changed and exactly the same mesh after one; the material or the white fallback; and
// the Forest's hill range within the level's budget.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/heightmap/RandomHeightMap.h"
#include "tests/game/support/GameTestSupport.h"

namespace game::test {
namespace {

using engine::Mesh;
using engine::MeshHolder;
using engine::MeshRenderer;
using engine::Vec3;

// Builds RandomHeightMap components in a headless GameWorld and checks the mesh they leave in the
// object's MeshHolder. A test sets size, and sometimes material, and then runs a frame, since it
// is the frame that builds or rebuilds the mesh. Whole units of size.x and size.z give the vertex
// counts, the full size gives the extent, and size.y scales noise drawn from the map's own
// gradients. The later tests use rebuilds(), the mesh version and a bitwise comparison to tell a
// kept mesh from a rebuilt one.
class HeightMapTest : public testing::Test {
 protected:
  RandomHeightMap& Make(Vec3 size, const std::string& name = "Height Map") {
    engine::SceneObject* object = world.engine().world().CreateObject(name);
    auto* map = object->AddComponent<RandomHeightMap>();
    map->size = size;
    return *map;
  }
  // Reads the mesh through the object's holder rather than through map.mesh(), so the tests see
  // what is really attached to the object. At least one frame must have run before the call.
  static const Mesh& MeshOf(const RandomHeightMap& map) {
    const auto* holder = map.object().GetComponent<MeshHolder>();
    EXPECT_NE(holder, nullptr);
    EXPECT_NE(holder->mesh, nullptr);
    return *holder->mesh;
  }
  int Warnings() const {
    int count = 0;
    // Searching backwards from position 0 can match only at the start of the line, so this counts
    // lines that begin with the prefix, not those that merely contain it.
    for (const auto& line : world.logLines()) count += line.rfind("warning: RandomHeightMap", 0) == 0;
    return count;
  }

  GameWorld world;
};

// Bit for bit: the same mesh, not merely a close one.
bool SameBits(const Mesh& a, const Mesh& b) {
  auto same = [](const auto& x, const auto& y) {
    // The sizes are compared first so that memcmp stays within both arrays, and empty arrays skip
    // it because their data pointer may be null. Comparing bytes is stricter than ==: 0.0 and -0.0
    // count as different.
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0);
  };
  return same(a.positions, b.positions) && same(a.normals, b.normals) && same(a.uvs, b.uvs) &&
         same(a.tangents, b.tangents) && same(a.indices, b.indices);
}

TEST_F(HeightMapTest, TheDefaultGridIs200By200VerticesOver200By200Units) {
  // The size comes from a default-constructed component, so the next line checks the default
  // itself and not a number repeated by the test.
  RandomHeightMap& map = Make(RandomHeightMap().size);
  EXPECT_EQ(map.size, Vec3(200, 30, 200));
  world.Frame();
  const Mesh& mesh = MeshOf(map);
  ASSERT_EQ(mesh.positions.size(), 40000u);
  EXPECT_EQ(mesh.uvs.size(), 40000u);
  EXPECT_EQ(mesh.normals.size(), 40000u);
  ASSERT_EQ(mesh.tangents.size(), 40000u);
  // 199 x 199 quads of two triangles with three indices each: 39601 * 6 = 237606.
  EXPECT_EQ(mesh.indices.size(), 237606u);
  EXPECT_EQ(mesh.triangleCount(), 2u * 39601u);
  std::string error;
  EXPECT_TRUE(mesh.Validate(error)) << error;

  // Corners of the grid and of the texture.
  EXPECT_EQ(mesh.positions[0], Vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(mesh.positions[199].x, 200.0f);
  EXPECT_FLOAT_EQ(mesh.positions[39999].x, 200.0f);
  EXPECT_FLOAT_EQ(mesh.positions[39999].z, 200.0f);
  // Positions divide by the number of gaps, 199, so that the last vertex lands exactly on 200. The
  // noise coordinates further down divide by the number of vertices, 200, instead.
  EXPECT_FLOAT_EQ(mesh.positions[200].z, 200.0f / 199.0f) << "rows run along z";
  EXPECT_FLOAT_EQ(mesh.uvs[39999].x, 1.0f);
  EXPECT_FLOAT_EQ(mesh.uvs[39999].y, 1.0f);
  EXPECT_EQ(mesh.uvs[0], engine::Vec2(0, 0));

  // The first quad's two triangles, wound to face up.
  EXPECT_THAT(std::vector<std::uint32_t>(mesh.indices.begin(), mesh.indices.begin() + 6),
              testing::ElementsAre(0u, 200u, 1u, 200u, 201u, 1u));
  int facingUp = 0;
  for (const Vec3& n : mesh.normals) facingUp += n.y > 0.0f;
  EXPECT_EQ(facingUp, 40000);
  // The tangents are present for every vertex but all zero.
  for (const auto& t : mesh.tangents) ASSERT_EQ(t, engine::Vec4(0.0f));

  // Heights: 30 times the noise over ten cells each way at height 1.
  float low = 0.0f, high = 0.0f;
  for (int k = 0; k < 40000; ++k) {
    const float y = mesh.positions[static_cast<std::size_t>(k)].y;
    low = std::min(low, y);
    high = std::max(high, y);
  }
  EXPECT_GE(low, -30.0f);
  EXPECT_LE(high, 30.0f);
  EXPECT_GT(high - low, 10.0f) << "hills, not a plain";
  // An inner vertex near the origin, one in the midst of the grid and the last one. Vertex 4567 is
  // row 22, column 167, so its noise coordinates are 8.35 and 1.1.
  for (int k : {201, 4567, 39999}) {
    const int i = k / 200, j = k % 200;
    const float n = map.perlinNoise().Noise(10.0f * static_cast<float>(j) / 200.0f, 1.0f,
                                            10.0f * static_cast<float>(i) / 200.0f);
    // Exact equality, so the coordinate must be computed in the same order as in the component:
    // multiply by 10 first, then divide by 200. Another order could round differently.
    EXPECT_EQ(mesh.positions[static_cast<std::size_t>(k)].y, 30.0f * n) << "vertex " << k;
  }
}

TEST_F(HeightMapTest, EveryVertexOnALatticeLineCrossingIsAtHeightZero) {
  // Every 20th column and row of the default grid lies on a whole noise coordinate.
  RandomHeightMap& map = Make(Vec3(200, 30, 200));
  world.Frame();
  const Mesh& mesh = MeshOf(map);
  // Column 20 has the coordinate 10 * 20 / 200 = 1, and the fixed height coordinate 1 is whole
  // too. Gradient noise is zero wherever all three coordinates are whole.
  for (int i = 0; i < 200; i += 20) {
    for (int j = 0; j < 200; j += 20) EXPECT_EQ(mesh.positions[static_cast<std::size_t>(i * 200 + j)].y, 0.0f) << i << ", " << j;
  }
  // Row 10, column 10 has the coordinates 0.5 and 0.5, halfway between lattice lines.
  EXPECT_NE(mesh.positions[10 * 200 + 10].y, 0.0f) << "between the lines the ground rises or falls";
}

TEST_F(HeightMapTest, ASmallGridHasExactlyItsPositionsTextureCoordinatesAndTriangles) {
  // Only the counts are truncated. The extent keeps its fractions, so the three columns stand at x
  // = 0, 1.95 and 3.9 and the two rows at z = 0 and 2.5.
  RandomHeightMap& map = Make(Vec3(3.9f, 10, 2.5f));  // truncated: 3 x 2 vertices
  world.Frame();
  const Mesh& mesh = MeshOf(map);
  ASSERT_EQ(mesh.positions.size(), 6u);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      const auto& p = mesh.positions[static_cast<std::size_t>(i * 3 + j)];
      EXPECT_FLOAT_EQ(p.x, 3.9f / 2.0f * static_cast<float>(j));
      EXPECT_FLOAT_EQ(p.z, 2.5f * static_cast<float>(i));
      EXPECT_EQ(mesh.uvs[static_cast<std::size_t>(i * 3 + j)], engine::Vec2(0.5f * static_cast<float>(j), static_cast<float>(i)));
    }
  }
  // Two quads side by side, each split as in the default grid but with a row length of 3: quad 0
  // gives 0, 3, 1 and 3, 4, 1, and quad 1 is the same plus one.
  EXPECT_THAT(mesh.indices, testing::ElementsAre(0u, 3u, 1u, 3u, 4u, 1u, 1u, 4u, 2u, 4u, 5u, 2u));
}

TEST_F(HeightMapTest, AnExtentBelowOneGivesAnEmptyMeshWithoutComplaint) {
  // Two of these cases are easy to break. The two negative extents would multiply to a positive
  // count, and 1.5 x 0 has a single vertex along x, yet the zero along z makes it empty rather
  // than refused.
  for (const Vec3 size : {Vec3(0.5f, 30, 200), Vec3(200, 30, 0.9f), Vec3(-5, 30, -5), Vec3(1.5f, 30, 0)}) {
    RandomHeightMap& map = Make(size);
    world.Frame();
    const Mesh& mesh = MeshOf(map);
    EXPECT_TRUE(mesh.positions.empty()) << size.x << " x " << size.z;
    EXPECT_TRUE(mesh.indices.empty()) << size.x << " x " << size.z;
    EXPECT_TRUE(mesh.normals.empty() && mesh.uvs.empty() && mesh.tangents.empty());
  }
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(HeightMapTest, OneVertexAlongAnAxisOrTooManyIsRefusedOnceByName) {
  struct Case {
    Vec3 size;
    const char* says;
  };
  const Case cases[] = {{Vec3(1.5f, 30, 200), "1 x 200 vertices"},
                        {Vec3(200, 30, 1), "200 x 1 vertices"},
                        {Vec3(2000, 30, 2000), "more than the 1048576"}};
  for (const Case& c : cases) {
    // Each case gets a world of its own, so its log holds only the messages about its own map.
    GameWorld fresh;
    auto* map = fresh.engine().world().CreateObject("Hill Range")->AddComponent<RandomHeightMap>();
    map->size = c.size;
    // Several frames, because a refused size must be reported once and not again on every frame.
    fresh.Frames(3);
    EXPECT_TRUE(MeshOf(*map).positions.empty());
    EXPECT_TRUE(MeshOf(*map).indices.empty());
    const auto& lines = fresh.logLines();
    const auto said = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("'Hill Range'") != std::string::npos && line.find(c.says) != std::string::npos;
    });
    EXPECT_EQ(said, 1) << c.says;
  }
}

TEST_F(HeightMapTest, NothingIsRebuiltWhileSizeAndMaterialStayTheSame) {
  RandomHeightMap& map = Make(Vec3(40, 12, 30));
  world.Frame();
  // Holding the pointer and the version separately tells a replaced mesh object from one refilled
  // in place.
  const std::shared_ptr<Mesh> mesh = map.mesh();
  const std::uint64_t version = mesh->version();
  world.Frames(20);
  EXPECT_EQ(map.rebuilds(), 1);
  EXPECT_EQ(map.mesh(), mesh);
  EXPECT_EQ(mesh->version(), version) << "nothing to upload again";

  // Writing a field is not what triggers a rebuild; its value has to differ from the one last
  // built.
  map.size = Vec3(40, 12, 30);  // set again, to the same value
  map.material = nullptr;
  world.Frames(2);
  EXPECT_EQ(map.rebuilds(), 1);
}

TEST_F(HeightMapTest, AChangedSizeOrMaterialRebuildsOnceIntoTheSameMeshObject) {
  RandomHeightMap& map = Make(Vec3(40, 12, 30));
  world.Frame();
  const std::shared_ptr<Mesh> mesh = map.mesh();
  // A copy by value, since the shared mesh object is refilled by the rebuilds below and could not
  // serve as the reference.
  const Mesh before = *mesh;

  map.size = Vec3(60, 12, 30);
  world.Frames(3);
  EXPECT_EQ(map.rebuilds(), 2);
  EXPECT_EQ(mesh->positions.size(), 60u * 30u);
  EXPECT_FLOAT_EQ(mesh->positions[59].x, 60.0f);
  const float peak = mesh->bounds().max.y;

  map.size.y = 24.0f;  // the height scale alone
  world.Frame();
  EXPECT_EQ(map.rebuilds(), 3);
  // The maximum doubles exactly because a rebuild keeps the map's gradients and only the factor
  // goes from 12 to 24.
  EXPECT_FLOAT_EQ(mesh->bounds().max.y, 2.0f * peak) << "the same hills, twice as high";

  map.material = std::make_shared<engine::Material>();
  world.Frames(3);
  EXPECT_EQ(map.rebuilds(), 4);

  // Back to the first size: exactly the first mesh, in the same object.
  map.size = Vec3(40, 12, 30);
  world.Frame();
  EXPECT_EQ(map.rebuilds(), 5);
  EXPECT_EQ(map.mesh(), mesh);
  EXPECT_TRUE(SameBits(*mesh, before));
}

TEST_F(HeightMapTest, AMeshChangedOrSwappedByAnyoneElseIsPutRight) {
  RandomHeightMap& map = Make(Vec3(30, 10, 30));
  world.Frame();
  const Mesh before = *map.mesh();

  // The vertex is moved behind the component's back and announced with MarkChanged. Size and
  // material are unchanged, so the rebuild comes from the mesh itself.
  map.mesh()->positions[5].y += 3.0f;
  map.mesh()->MarkChanged();
  world.Frame();
  EXPECT_EQ(map.rebuilds(), 2);
  EXPECT_TRUE(SameBits(*map.mesh(), before));

  auto* holder = map.object().GetComponent<MeshHolder>();
  // The second kind of interference: the holder now points to an empty mesh. The next frame must
  // put the map's own mesh back, with its contents intact.
  holder->mesh = std::make_shared<Mesh>();
  world.Frame();
  EXPECT_EQ(holder->mesh, map.mesh());
  EXPECT_TRUE(SameBits(*holder->mesh, before));
}

TEST_F(HeightMapTest, ItAddsAHolderAndRendererOnlyWhenTheObjectLacksThem) {
  engine::SceneObject* bare = world.engine().world().CreateObject("Bare");
  bare->AddComponent<RandomHeightMap>()->size = Vec3(10, 5, 10);
  engine::SceneObject* dressed = world.engine().world().CreateObject("Dressed");
  auto* holder = dressed->AddComponent<MeshHolder>();
  holder->mesh = std::make_shared<Mesh>();  // as a scene would name a shared mesh asset
  const std::shared_ptr<Mesh> shared = holder->mesh;
  auto* renderer = dressed->AddComponent<MeshRenderer>();
  dressed->AddComponent<RandomHeightMap>()->size = Vec3(10, 5, 10);
  world.Frames(2);

  EXPECT_EQ(bare->GetComponents<MeshHolder>().size(), 1u);
  EXPECT_EQ(bare->GetComponents<MeshRenderer>().size(), 1u);
  EXPECT_EQ(dressed->GetComponents<MeshHolder>().size(), 1u);
  EXPECT_EQ(dressed->GetComponents<MeshRenderer>().size(), 1u);
  EXPECT_EQ(dressed->GetComponent<MeshRenderer>(), renderer);
  // The map puts a mesh of its own in the holder instead of filling the one it finds, since other
  // objects may be using that one.
  EXPECT_NE(holder->mesh, shared) << "the shared mesh is not reshaped";
  EXPECT_TRUE(shared->positions.empty());
  EXPECT_EQ(holder->mesh->positions.size(), 100u);
}

TEST_F(HeightMapTest, TheRendererDrawsTheMaterialOrElseWhite) {
  const engine::Colour white{1.0f, 1.0f, 1.0f, 1.0f}, green{0.2f, 0.4f, 0.3f, 1.0f};
  RandomHeightMap& map = Make(Vec3(10, 5, 10));
  world.Frame();
  auto* renderer = map.object().GetComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(renderer->drawnMaterial(), nullptr);
  EXPECT_EQ(renderer->drawnMaterial()->colour, white);

  auto hill = std::make_shared<engine::Material>();
  // Green differs from the white fallback, so the checks can tell the two apart.
  hill->colour = green;
  map.material = hill;
  world.Frame();
  EXPECT_EQ(renderer->sharedMaterial(), hill);
  EXPECT_EQ(renderer->drawnMaterial(), hill.get());

  // The tint goes through the renderer's material() and does not reach hill, whose colour is still
  // green at the end of the test.
  renderer->material().colour = engine::Colour{1.0f, 0.0f, 0.0f, 1.0f};  // a tint from elsewhere
  world.Frame();
  EXPECT_EQ(renderer->drawnMaterial(), hill.get()) << "the material is handed over every frame";

  // Without a material the renderer keeps what it has, drawn white.
  map.material = nullptr;
  world.Frame();
  EXPECT_EQ(renderer->drawnMaterial()->colour, white);
  EXPECT_EQ(hill->colour, green) << "the shared material is untouched";
}

TEST_F(HeightMapTest, EachHeightMapDrawsItsOwnGradients) {
  // Both maps have the same size, so a difference between the meshes can come only from their
  // gradients.
  RandomHeightMap& a = Make(Vec3(50, 10, 50), "A");
  RandomHeightMap& b = Make(Vec3(50, 10, 50), "B");
  world.Frame();
  EXPECT_NE(a.perlinNoise().gradients(), b.perlinNoise().gradients());
  EXPECT_FALSE(SameBits(MeshOf(a), MeshOf(b)));
}

TEST_F(HeightMapTest, TheForestHasAHillRangeWithItsMaterialWithinTheLevelsBudget) {
  world.Load("Forest");
  world.Frame();
  std::size_t triangles = 0;
  int maps = 0;
  for (engine::SceneObject* object : world.engine().world().objects()) {
    const auto* map = object->GetComponent<RandomHeightMap>();
    // Maps switched off in the hierarchy are left out of the count and the budget.
    if (!map || !object->activeInHierarchy()) continue;
    ++maps;
    EXPECT_NE(map->material, nullptr) << object->name();
    ASSERT_NE(map->mesh(), nullptr) << object->name();
    // A map with a refused or too small size has an empty mesh and would pass the upper limit
    // unnoticed, so a lower bound is checked as well.
    EXPECT_GT(map->mesh()->triangleCount(), 1000u) << object->name();
    triangles += map->mesh()->triangleCount();
  }
  EXPECT_GE(maps, 1);
  EXPECT_LE(triangles, 8000u) << "the hills' share of the Forest's 20,000 triangles";
  EXPECT_FALSE(world.Logged("RandomHeightMap"));
}

}  // namespace
}  // namespace game::test
