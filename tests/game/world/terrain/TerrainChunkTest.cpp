// The terrain chunk: counts and layout of a tile's mesh, sizes that are not 16, the fast corner
// path against sampling every quad itself, edges shared with neighbours, atlas frames by height,
// the collider's surface, missing managers, and the placement of trees and buildings.

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/noise/ChunkNoise.h"
#include "game/world/terrain/Geometry.h"
#include "tests/game/world/terrain/TerrainTestSupport.h"

namespace game::test {
namespace {

using namespace engine;

constexpr int kSeed = 4242;

TEST(TerrainChunkTest, ADefaultTileHasFourVerticesAndTwoTrianglesPerCell) {
  ChunkField field;
  TerrainChunk& chunk = field.MakeChunk(Vec3(0.0f), kSeed);
  chunk.Draw();
  const Mesh& mesh = *chunk.mesh;
  EXPECT_EQ(mesh.positions.size(), 1024u);
  EXPECT_EQ(mesh.indices.size(), 1536u);
  EXPECT_EQ(mesh.colours.size(), 1024u);
  EXPECT_EQ(mesh.uvs.size(), 1024u);
  EXPECT_EQ(mesh.normals.size(), 1024u);
  for (const Colour32& c : mesh.colours) EXPECT_EQ(c, (Colour32{255, 255, 255, 255}));

  // Cell (x 3, z 5) is quad 5 * 16 + 3: corners c00 c10 c01 c11, triangles c00 c01 c10, c10 c01 c11.
  const int quad = 5 * 16 + 3;
  const auto v = static_cast<std::uint32_t>(quad * 4);
  const std::vector<std::uint32_t> triangles(mesh.indices.begin() + quad * 6, mesh.indices.begin() + quad * 6 + 6);
  EXPECT_EQ(triangles, (std::vector<std::uint32_t>{v, v + 2, v + 1, v + 1, v + 2, v + 3}));
  const std::pair<float, float> corners[] = {{3, 5}, {4, 5}, {3, 6}, {4, 6}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(mesh.positions[v + i].x, corners[i].first);
    EXPECT_EQ(mesh.positions[v + i].z, corners[i].second);
  }
  // The triangles face up.
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
               c = mesh.positions[mesh.indices[t + 2]];
    ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f);
  }

  const HeightfieldGrid& grid = chunk.object().GetComponent<HeightfieldCollider>()->grid();
  EXPECT_EQ(grid.columns, 17);
  EXPECT_EQ(grid.rows, 17);
}

TEST(TerrainChunkTest, EveryWholeCellBelowTheSizeIsBuilt) {
  struct Case {
    float width, height;
    int columns, rows;
  };
  for (const Case& c : {Case{16.5f, 16.0f, 17, 16}, Case{3.0f, 2.5f, 3, 3}, Case{0.0f, 16.0f, 0, 16},
                        Case{-4.0f, 16.0f, 0, 16}, Case{16.0f, 0.0f, 16, 0}, Case{0.25f, 1.0f, 1, 1},
                        Case{1e6f, 1.0f, 256, 1}}) {  // a side is capped at 256 quads
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    ChunkField field;
    TerrainChunk& chunk = field.MakeChunk(Vec3(0.0f), kSeed, c.width, c.height);
    // Every cell would take a tree if its tile had any.
    chunk.TreeDensity = -1e9f;
    chunk.TreeMaxHeight = 1e9f;
    chunk.Draw();
    const std::size_t quads = static_cast<std::size_t>(c.columns * c.rows);
    EXPECT_EQ(chunk.mesh->positions.size(), quads * 4);
    EXPECT_EQ(chunk.mesh->indices.size(), quads * 6);
    if (quads == 0) {
      EXPECT_TRUE(chunk.object().children().empty());
      EXPECT_FALSE(chunk.object().GetComponent<HeightfieldCollider>()->grid().Usable());
      continue;
    }
    float right = 0.0f, far = 0.0f;
    for (const Vec3& p : chunk.mesh->positions) {
      right = std::max(right, p.x);
      far = std::max(far, p.z);
    }
    EXPECT_EQ(right, static_cast<float>(c.columns));
    EXPECT_EQ(far, static_cast<float>(c.rows));
  }
}

// The built tile against a tile assembled by DrawFloorTile, which samples each quad's own four
// corners: identical to the bit, also where the tile's origin over the scale is not whole.
TEST(TerrainChunkTest, TheTileIsExactlyWhatSamplingEveryQuadGives) {
  for (const Vec3 position : {Vec3(0.0f), Vec3(-96.0f, 0.0f, 224.0f), Vec3(37.3f, 0.0f, -11.9f)}) {
    SCOPED_TRACE(testing::Message() << "tile at " << position.x << ", " << position.z);
    ChunkField field;
    TerrainChunk& chunk = field.MakeChunk(position, kSeed, 16.0f, 16.0f);
    chunk.Draw();
    Geometry reference;
    for (int z = 0; z < 16; ++z) {
      for (int x = 0; x < 16; ++x) chunk.DrawFloorTile(0, x, z, reference);
    }
    ASSERT_EQ(chunk.mesh->positions.size(), reference.verts.size());
    for (std::size_t i = 0; i < reference.verts.size(); ++i) {
      ASSERT_EQ(chunk.mesh->positions[i].y, reference.verts[i].y) << "vertex " << i;
      ASSERT_EQ(chunk.mesh->uvs[i], reference.uvs[i]) << "vertex " << i;
    }
    EXPECT_EQ(chunk.mesh->indices, reference.indices);
    EXPECT_EQ(chunk.mesh->colours, reference.colours);
  }
}

TEST(TerrainChunkTest, NeighbouringTilesShareTheirEdgeHeights) {
  ChunkField field;
  // planeSize 16 and ScaleFactor 2: tiles 32 units apart, on both sides of the origin.
  const float s = field.streamer().TileSpacing();
  ASSERT_EQ(s, 32.0f);
  TerrainChunk& centre = field.MakeChunk(Vec3(-s, 0.0f, -2.0f * s), kSeed);
  TerrainChunk& east = field.MakeChunk(Vec3(0.0f, 0.0f, -2.0f * s), kSeed);
  TerrainChunk& north = field.MakeChunk(Vec3(-s, 0.0f, -s), kSeed);
  for (TerrainChunk* c : {&centre, &east, &north}) c->Draw();
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const QuadHeights lastColumn = QuadAt(*centre.mesh, i * 16 + 15), firstColumn = QuadAt(*east.mesh, i * 16);
    EXPECT_EQ(lastColumn.h10, firstColumn.h00);
    EXPECT_EQ(lastColumn.h11, firstColumn.h01);
    const QuadHeights lastRow = QuadAt(*centre.mesh, 15 * 16 + i), firstRow = QuadAt(*north.mesh, i);
    EXPECT_EQ(lastRow.h01, firstRow.h00);
    EXPECT_EQ(lastRow.h11, firstRow.h10);
  }
  // And the tiles are not all one flat height.
  std::set<float> heights;
  for (const Vec3& p : centre.mesh->positions) heights.insert(p.y);
  EXPECT_GT(heights.size(), 200u);
}

TEST(TerrainChunkTest, TheGroundIsShadedSmoothlyAcrossQuadsAndTiles) {
  ChunkField field;
  const float s = field.streamer().TileSpacing();
  TerrainChunk& centre = field.MakeChunk(Vec3(-s, 0.0f, -2.0f * s), kSeed);
  TerrainChunk& east = field.MakeChunk(Vec3(0.0f, 0.0f, -2.0f * s), kSeed);
  for (TerrainChunk* c : {&centre, &east}) c->Draw();
  const Mesh& m = *centre.mesh;
  ASSERT_EQ(m.normals.size(), m.positions.size());
  // Every vertex at one corner (up to four quads meet there) carries one normal, of unit length
  // and facing up.
  std::map<std::pair<float, float>, Vec3> byCorner;
  int tilted = 0;
  for (std::size_t v = 0; v < m.positions.size(); ++v) {
    const Vec3 n = m.normals[v];
    EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    EXPECT_GT(n.y, 0.0f);
    if (n.y < 0.999f) ++tilted;
    auto [it, added] = byCorner.emplace(std::make_pair(m.positions[v].x, m.positions[v].z), n);
    if (!added) {
      EXPECT_EQ(it->second, n) << "corner " << m.positions[v].x << "," << m.positions[v].z;
    }
  }
  EXPECT_EQ(byCorner.size(), 17u * 17u);
  EXPECT_GT(tilted, 100) << "the slopes lean the normals";
  // A normal leans downhill: against the rise of the ground from the corner before to the one
  // after (here across corner (8, 8), the first corner of quad 8 of row 8).
  int leaning = 0;
  for (int row = 1; row < 15; ++row) {
    const int quad = row * 16 + 8;
    const float riseX = QuadAt(m, quad).h10 - QuadAt(m, quad - 1).h00;
    const float riseZ = QuadAt(m, quad).h01 - QuadAt(m, quad - 16).h00;
    const Vec3 n = m.normals[static_cast<std::size_t>(quad) * 4];
    if (std::abs(riseX) > 1e-3f) {
      EXPECT_LT(n.x * riseX, 0.0f);
      ++leaning;
    }
    if (std::abs(riseZ) > 1e-3f) {
      EXPECT_LT(n.z * riseZ, 0.0f);
      ++leaning;
    }
  }
  EXPECT_GT(leaning, 10);
  // Across the tiles' shared edge, the two tiles' vertices there carry the same normal.
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const std::size_t last = static_cast<std::size_t>(i * 16 + 15) * 4, first = static_cast<std::size_t>(i * 16) * 4;
    EXPECT_EQ(m.normals[last + 1], east.mesh->normals[first + 0]);  // far-x corner and near-x corner
    EXPECT_EQ(m.normals[last + 3], east.mesh->normals[first + 2]);
  }
}

TEST(TerrainChunkTest, DifferentSeedsGiveDifferentGround) {
  ChunkField field;
  TerrainChunk& one = field.MakeChunk(Vec3(0.0f), 1);
  TerrainChunk& two = field.MakeChunk(Vec3(0.0f), 2);
  TerrainChunk& again = field.MakeChunk(Vec3(0.0f), 1);
  for (TerrainChunk* c : {&one, &two, &again}) c->Draw();
  EXPECT_EQ(one.mesh->positions, again.mesh->positions);
  EXPECT_NE(one.mesh->positions, two.mesh->positions);
}

TEST(TerrainChunkTest, SpriteFramesFollowTheQuadHeight) {
  struct Case {
    float height;
    int frame;
  };
  for (const Case& c : {Case{-20.0f, 0}, Case{0.0f, 0}, Case{150.0f, 0}, Case{150.01f, 2}, Case{500.0f, 2},
                        Case{500.01f, 1}, Case{9000.0f, 1}}) {
    EXPECT_EQ(TerrainChunk::GetSpriteNoForHeight(c.height), c.frame) << c.height;
  }
}

// With the 64 x 64 fixture atlas of 16-pixel frames, the frames of row 0 inset by 0.05.
TEST(TerrainChunkTest, EachQuadShowsTheAtlasFrameOfItsHeight) {
  struct FrameUvs {
    float uL, uR, vB, vT;
  };
  const FrameUvs frames[] = {{0.05f, 0.2f, 0.8f, 0.95f}, {0.3f, 0.45f, 0.8f, 0.95f}, {0.55f, 0.7f, 0.8f, 0.95f}};
  ChunkField field;
  std::set<int> seen;
  // Tiles five apart (the slow amplitude noise changes over a few tiles), until snow shows.
  for (int t = 0; t < 100 && seen.size() < 3; ++t) {
    const Vec3 at(160.0f * static_cast<float>(t % 10), 0.0f, 160.0f * static_cast<float>(t / 10));
    TerrainChunk& chunk = field.MakeChunk(at, kSeed);
    chunk.Draw();
    for (int quad = 0; quad < 256; ++quad) {
      const QuadHeights h = QuadAt(*chunk.mesh, quad);
      const float q = (h.h00 + h.h10 + h.h01 + h.h11) * 0.25f * 100.0f;
      const int frame = TerrainChunk::GetSpriteNoForHeight(q);
      seen.insert(frame);
      const FrameUvs& f = frames[frame];
      const Vec2* uv = &chunk.mesh->uvs[static_cast<std::size_t>(quad) * 4];
      ASSERT_NEAR(uv[0].x, f.uL, 1e-6f);
      ASSERT_NEAR(uv[0].y, f.vB, 1e-6f);
      ASSERT_NEAR(uv[1].x, f.uR, 1e-6f);
      ASSERT_NEAR(uv[1].y, f.vB, 1e-6f);
      ASSERT_NEAR(uv[2].x, f.uL, 1e-6f);
      ASSERT_NEAR(uv[2].y, f.vT, 1e-6f);
      ASSERT_NEAR(uv[3].x, f.uR, 1e-6f);
      ASSERT_NEAR(uv[3].y, f.vT, 1e-6f);
    }
  }
  EXPECT_EQ(seen.size(), 3u) << "no tile showed grass, rock and snow";
}

TEST(TerrainChunkTest, TheColliderIsTheMeshsSurfaceOnTheGroundLayer) {
  ChunkField field;
  const Vec3 origin(64.0f, 0.0f, -32.0f);
  TerrainChunk& chunk = field.MakeChunk(origin, kSeed);
  chunk.Draw();
  PhysicsSystem* physics = field.world.engine().physics();
  ASSERT_NE(physics, nullptr);
  int checked = 0;
  for (float lx = 0.2f; lx < 16.0f; lx += 0.9f) {
    for (float lz = 0.45f; lz < 16.0f; lz += 1.1f) {
      const int x = static_cast<int>(lx), z = static_cast<int>(lz);
      const float fx = lx - static_cast<float>(x), fz = lz - static_cast<float>(z);
      const QuadHeights h = QuadAt(*chunk.mesh, z * 16 + x);
      // Triangle c00 c01 c10 below the diagonal, c10 c01 c11 above it.
      const float local = fx + fz <= 1.0f ? h.h00 + (h.h10 - h.h00) * fx + (h.h01 - h.h00) * fz
                                          : h.h11 + (h.h01 - h.h11) * (1.0f - fx) + (h.h10 - h.h11) * (1.0f - fz);
      const auto hit = physics->Raycast(origin + Vec3(2.0f * lx, 500.0f, 2.0f * lz), Vec3(0.0f, -1.0f, 0.0f),
                                        kUnlimitedDistance, LayerBit(3));
      ASSERT_TRUE(hit) << lx << ", " << lz;
      EXPECT_NEAR(hit->point.y, 2.0f * local, 1e-3f) << lx << ", " << lz;
      ++checked;
    }
  }
  EXPECT_GT(checked, 200);
}

TEST(TerrainChunkTest, WithoutTheAtlasTheTileStaysBare) {
  GameWorld world;
  world.Load("TerrainNoAtlas");
  SceneObject* tile = world.engine().scenes().Spawn("TerrainFixtures/Tile", Vec3(0.0f), IdentityRotation());
  ASSERT_NE(tile, nullptr);
  world.Frames(3);
  const TerrainChunk* chunk = tile->GetComponent<TerrainChunk>();
  ASSERT_NE(chunk, nullptr);
  EXPECT_FALSE(chunk->initialised);
  EXPECT_EQ(chunk->mesh, nullptr);
  EXPECT_EQ(tile->GetComponent<MeshRenderer>(), nullptr);
  EXPECT_TRUE(tile->children().empty());
}

// The cells of a tile that got an object, and a check of each object's placement.
std::set<std::pair<int, int>> OccupiedCells(const TerrainChunk& chunk, const char* expectedTag) {
  std::set<std::pair<int, int>> cells;
  const Vec3 p = chunk.transform().position();
  const float scale = static_cast<float>(chunk.scaleFactor);
  for (const SceneObject* child : chunk.object().children()) {
    const Vec3 at = child->transform().position();
    EXPECT_EQ(child->tag(), expectedTag);
    const float x = (at.x - p.x) / scale, z = (at.z - p.z) / scale;
    EXPECT_EQ(x, std::round(x));
    EXPECT_EQ(z, std::round(z));
    if (std::string_view(expectedTag) != "Tree") {
      // Buildings follow the slope: dropped from above, their ray finds the ground later.
      EXPECT_EQ(at.y, 100.0f);
    } else {
      // Upright trees stand on the cell's near corner of the tile's own ground at once.
      std::optional<float> corner;
      for (const Vec3& v : chunk.mesh->positions) {
        if (v.x == x && v.z == z) corner = chunk.transform().TransformPoint(v).y;
      }
      if (corner) {
        EXPECT_NEAR(at.y, *corner, 1e-3f) << "cell " << x << "," << z;
      } else {
        ADD_FAILURE() << "no ground corner under cell " << x << "," << z;
      }
    }
    // Turned about the vertical only, by whole degrees.
    const Vec3 e = child->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, std::round(e.y), 2e-3f);
    cells.insert({static_cast<int>(x), static_cast<int>(z)});
  }
  return cells;
}

TEST(TerrainChunkTest, TreesStandOnLowCellsWhereTheirNoiseIsHighEnough) {
  ChunkField field;
  std::set<std::pair<int, int>> wanted;  // the same local pattern on every tile that has trees
  std::set<std::string> kinds;
  int wooded = 0, bare = 0;
  for (int t = 0; t < 24; ++t) {
    TerrainChunk& chunk = field.MakeChunk(Vec3(32.0f * static_cast<float>(t % 6 - 3), 0.0f, 32.0f * static_cast<float>(t / 6 - 2)), kSeed);
    chunk.biome = Biome::Trees;
    chunk.TreeMaxHeight = 1e9f;
    chunk.Draw();
    if (wanted.empty()) {
      for (int z = 0; z < 16; ++z) {
        for (int x = 0; x < 16; ++x) {
          if (chunk.GetNoiseVal(static_cast<float>(x), static_cast<float>(z)) > chunk.TreeDensity) wanted.insert({x, z});
        }
      }
      ASSERT_FALSE(wanted.empty());
      ASSERT_LT(wanted.size(), 256u);
    }
    const auto cells = OccupiedCells(chunk, "Tree");
    EXPECT_EQ(cells.size(), chunk.object().children().size()) << "one object per cell at most";
    if (cells.empty()) {
      ++bare;
    } else {
      ++wooded;
      EXPECT_EQ(cells, wanted);
    }
    for (const SceneObject* child : chunk.object().children()) kinds.insert(child->name());
  }
  EXPECT_GT(wooded, 0);
  EXPECT_EQ(kinds, (std::set<std::string>{"Tree", "Tall Tree"}));
  // About one tile in sixteen is closed to objects altogether.
  EXPECT_LT(bare, 6);
}

TEST(TerrainChunkTest, HighCellsStayFreeOfTrees) {
  ChunkField field;
  int trees = 0, mixed = 0;
  for (int t = 0; t < 16; ++t) {
    TerrainChunk& chunk = field.MakeChunk(Vec3(32.0f * static_cast<float>(t), 0.0f, 64.0f), kSeed);
    chunk.biome = Biome::Trees;
    chunk.TreeDensity = -1e9f;  // every low cell qualifies
    chunk.Draw();
    std::set<std::pair<int, int>> low;
    for (int z = 0; z < 16; ++z) {
      for (int x = 0; x < 16; ++x) {
        const QuadHeights h = QuadAt(*chunk.mesh, z * 16 + x);
        if ((h.h00 + h.h10 + h.h01 + h.h11) * 0.25f * 100.0f < chunk.TreeMaxHeight) low.insert({x, z});
      }
    }
    const auto cells = OccupiedCells(chunk, "Tree");
    if (!cells.empty()) {
      EXPECT_EQ(cells, low);
    }
    trees += static_cast<int>(cells.size());
    if (!cells.empty() && cells.size() < 256u) ++mixed;
  }
  EXPECT_GT(trees, 0);
  EXPECT_GT(mixed, 0) << "no tile had both low and high cells";
}

TEST(TerrainChunkTest, TownsPlaceBuildingsByTheirOwnNoise) {
  ChunkField field;
  bool built = false;
  for (int t = 0; t < 8 && !built; ++t) {
    TerrainChunk& chunk = field.MakeChunk(Vec3(-32.0f * static_cast<float>(t), 0.0f, 0.0f), kSeed);
    chunk.biome = Biome::Town;
    chunk.BuildingMaxHeight = 1e9f;
    chunk.Draw();
    const auto cells = OccupiedCells(chunk, "Building");
    if (cells.empty()) continue;
    built = true;
    std::set<std::pair<int, int>> wanted;
    for (int z = 0; z < 16; ++z) {
      for (int x = 0; x < 16; ++x) {
        if (chunk.noise->GetValue2D(x, z, 1, 5.0f, 20.0f) > chunk.BuildingDensity) wanted.insert({x, z});
      }
    }
    EXPECT_EQ(cells, wanted);
  }
  EXPECT_TRUE(built);
}

TEST(TerrainChunkTest, ATileMovedBeforeItStartsIsBuiltWhereItStands) {
  ChunkField field;
  SceneObject* tile = field.world.engine().scenes().Spawn("TerrainFixtures/Tile", Vec3(0.0f), IdentityRotation());
  ASSERT_NE(tile, nullptr);
  tile->transform().SetPosition(Vec3(320.0f, 0.0f, -64.0f));
  field.world.Frame();
  TerrainChunk& chunk = *tile->GetComponent<TerrainChunk>();
  Geometry reference;
  for (int z = 0; z < 16; ++z) {
    for (int x = 0; x < 16; ++x) chunk.DrawFloorTile(0, x, z, reference);
  }
  ASSERT_EQ(chunk.mesh->positions.size(), reference.verts.size());
  for (std::size_t i = 0; i < reference.verts.size(); ++i) ASSERT_EQ(chunk.mesh->positions[i], reference.verts[i]) << i;
}

// The tile's own start: the streamer's seed and scale, one of the two biomes, and trees that
// settle onto the collider.
TEST(TerrainChunkTest, AStartedTileUsesTheRunsSeedAndItsTreesSettleOnIt) {
  ChunkField field;
  TerrainGenerator& streamer = field.streamer();
  const Vec3 origin(-96.0f, 0.0f, 32.0f);
  SceneObject* tile = field.world.engine().scenes().Spawn("TerrainFixtures/Tile", origin, IdentityRotation());
  ASSERT_NE(tile, nullptr);
  tile->transform().SetLocalScale(Vec3(2.0f));
  auto* chunk = tile->GetComponent<TerrainChunk>();
  // Whichever biome it draws, every cell gets a tree that settles.
  chunk->TreeMaxHeight = chunk->BuildingMaxHeight = 1e9f;
  chunk->TreeDensity = chunk->BuildingDensity = -1e9f;
  chunk->BuildingPrefabs = chunk->TreePrefabs;
  field.world.Frame();
  ASSERT_TRUE(chunk->initialised);
  EXPECT_EQ(chunk->seed, streamer.Seed);
  EXPECT_EQ(chunk->scaleFactor, streamer.ScaleFactor);
  EXPECT_EQ(chunk->mesh->positions.size(), 1024u);
  ASSERT_FALSE(tile->children().empty()) << "this tile's gate happens to be closed; pick another";

  field.world.Run(0.2);
  const HeightfieldCollider* collider = tile->GetComponent<HeightfieldCollider>();
  for (const SceneObject* tree : tile->children()) {
    const Vec3 p = tree->transform().position();
    const float local = collider->HeightAt((p.x - origin.x) / 2.0f, (p.z - origin.z) / 2.0f);
    EXPECT_NEAR(p.y, 2.0f * local, 1e-3f) << tree->name();
  }
}

}  // namespace
}  // namespace game::test
