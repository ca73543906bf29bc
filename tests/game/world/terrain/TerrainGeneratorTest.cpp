// The tile streamer: the tile index with halves to even, the ring with buffers 0 and 2, one
// shift per boundary with its log line, a diagonal crossing over two frames, jumps of several
// tiles, and the same seed giving the same tiles and placements.

#include <gmock/gmock.h>

#include <map>
#include <string>

#include <fmt/format.h>

#include "game/world/terrain/Geometry.h"
#include "tests/game/world/terrain/TerrainTestSupport.h"

namespace game::test {
namespace {

using namespace engine;

TEST(TerrainGeneratorTest, TheTileIndexRoundsHalvesToEven) {
  struct Case {
    float coordinate;
    int index;
  };
  // Spacing 120 (the defaults: 60 x 2), offset -1.
  for (const Case& c : {Case{0.0f, -1}, Case{60.0f, -1}, Case{60.5f, 0}, Case{180.0f, 1}, Case{300.0f, 1},
                        Case{-60.0f, -1}, Case{-180.0f, -3}, Case{-59.0f, -1}, Case{419.0f, 2}, Case{1e30f, -1}}) {
    EXPECT_EQ(TerrainGenerator::TileIndex(c.coordinate, 120.0f, -1), c.index) << c.coordinate;
  }
}

class RingTest : public ::testing::Test {
 protected:
  // Loads the ring scene; `buffer` and the target's start are set before the first frame.
  void Start(int buffer, Vec3 targetAt = Vec3(0.0f)) {
    world.Load("TerrainRing");
    generator().buffer = buffer;
    target().transform().SetPosition(targetAt);
    world.Frame();
  }
  TerrainGenerator& generator() { return world.Get<TerrainGenerator>("Terrain Manager"); }
  SceneObject& target() { return world.Object("Target"); }
  float spacing() { return generator().TileSpacing(); }
  void MoveTo(float x, float z) {
    target().transform().SetPosition(Vec3(x, 0.0f, z));
    world.Frame();
  }
  int MoveLines() const {
    int n = 0;
    for (const std::string& line : world.logLines()) n += line.rfind("MOVE: ", 0) == 0 ? 1 : 0;
    return n;
  }
  // Every cell holds a live tile named after its indices, placed and scaled as its indices say,
  // and the grid is centred on (tileX, tileZ); the streamer's children are exactly those tiles.
  void ExpectRingAround(int centreX, int centreZ) {
    TerrainGenerator& g = generator();
    ASSERT_EQ(g.tileX, centreX);
    ASSERT_EQ(g.tileZ, centreZ);
    ASSERT_EQ(g.terrainTiles.size(), static_cast<std::size_t>(g.planeCount * g.planeCount));
    int live = 0;
    for (const SceneObject* child : g.object().children()) live += child->destroyPending() ? 0 : 1;
    EXPECT_EQ(live, g.planeCount * g.planeCount);
    for (int i = 0; i < g.planeCount; ++i) {
      for (int j = 0; j < g.planeCount; ++j) {
        const Tile& tile = g.TileAt(i, j);
        SCOPED_TRACE(testing::Message() << "cell " << i << ", " << j);
        EXPECT_EQ(tile.tileX, centreX + i - g.buffer);
        EXPECT_EQ(tile.tileZ, centreZ + j - g.buffer);
        const SceneObject* o = tile.tileObject.get();
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(o->destroyPending());
        EXPECT_EQ(o->name(), fmt::format("Plane {},{}", tile.tileX, tile.tileZ));
        EXPECT_EQ(o->parent(), &g.object());
        EXPECT_EQ(o->transform().position(),
                  Vec3(spacing() * static_cast<float>(tile.tileX), 0.0f, spacing() * static_cast<float>(tile.tileZ)));
        EXPECT_EQ(o->transform().localScale(), Vec3(static_cast<float>(g.ScaleFactor)));
      }
    }
  }

  GameWorld world;
};

TEST_F(RingTest, StartsWithASeedAndAFullRingAroundTheTarget) {
  Start(2);
  EXPECT_GE(generator().Seed, 0);
  EXPECT_LT(generator().Seed, 100000);
  EXPECT_EQ(generator().planeCount, 5);
  // The target at the origin: tile (XOffset, ZOffset).
  ExpectRingAround(-1, 2);
  // The tiles build themselves in the next frame, all from the run's seed.
  world.Frame();
  for (const Tile& tile : generator().terrainTiles) {
    const TerrainChunk* chunk = tile.tileObject->GetComponent<TerrainChunk>();
    ASSERT_TRUE(chunk->initialised);
    EXPECT_EQ(chunk->seed, generator().Seed);
    EXPECT_EQ(chunk->mesh->positions.size(), 1024u);
  }
  EXPECT_EQ(world.Object("Plane -2,3").GetComponent<TerrainChunk>()->mesh->positions.size(), 1024u);

  // Heights worked out when the tile was made are the ones its quads sample themselves.
  TerrainChunk& centre = *generator().TileAt(2, 2).tileObject->GetComponent<TerrainChunk>();
  Geometry reference;
  for (int z = 0; z < 16; ++z) {
    for (int x = 0; x < 16; ++x) centre.DrawFloorTile(0, x, z, reference);
  }
  ASSERT_EQ(centre.mesh->positions.size(), reference.verts.size());
  for (std::size_t i = 0; i < reference.verts.size(); ++i) ASSERT_EQ(centre.mesh->positions[i], reference.verts[i]) << i;
}

TEST_F(RingTest, SettingsThatGiveNoRingOrAHugeOneAreNamedAndKeptInReach) {
  struct Case {
    int buffer;
    float planeSize;
    int scaleFactor;
    int planeCount;  // the ring built
    const char* warning;
  };
  for (const Case& c : {Case{-2, 16.0f, 2, 1, "buffer -2 is outside 0..16; using 0"},
                        Case{40, 16.0f, 2, 33, "buffer 40 is outside 0..16; using 16"},
                        Case{1, 0.0f, 2, 0, "must be above 0; no terrain"},
                        Case{1, 16.0f, 0, 0, "must be above 0; no terrain"}}) {
    SCOPED_TRACE(c.warning);
    GameWorld fresh;
    fresh.Load("TerrainRing");
    TerrainGenerator& g = fresh.Get<TerrainGenerator>("Terrain Manager");
    g.buffer = c.buffer;
    g.planeSize = c.planeSize;
    g.ScaleFactor = c.scaleFactor;
    g.terrainPlane.path = "TerrainFixtures/Bare";  // the ring's size is what is tried, not its tiles
    fresh.Frame();
    EXPECT_EQ(g.planeCount, c.planeCount);
    EXPECT_EQ(g.terrainTiles.size(), static_cast<std::size_t>(c.planeCount * c.planeCount));
    EXPECT_THAT(fresh.logLines(), testing::Contains(testing::HasSubstr(c.warning)));
    fresh.Frame();  // and following the target does nothing odd
  }
}

TEST_F(RingTest, ABufferOfZeroKeepsOneTileThatEachCrossingReplaces) {
  Start(0);
  ExpectRingAround(-1, 2);
  const Ref<SceneObject> first = generator().TileAt(0, 0).tileObject;
  MoveTo(spacing(), 0.0f);
  ExpectRingAround(0, 2);
  EXPECT_FALSE(first) << "the old tile is destroyed at the end of the frame";
  MoveTo(spacing(), spacing());
  ExpectRingAround(0, 3);
}

TEST_F(RingTest, AStepTowardsPlusXReplacesTheTrailingColumnOnly) {
  Start(2);
  std::map<std::string, const SceneObject*> before;
  for (const Tile& tile : generator().terrainTiles) before[tile.tileObject->name()] = tile.tileObject.get();
  world.Frame();

  MoveTo(spacing(), 0.0f);
  ExpectRingAround(0, 2);
  world.Frame();  // the destroyed tiles are gone
  int kept = 0, made = 0;
  for (const Tile& tile : generator().terrainTiles) {
    const auto old = before.find(tile.tileObject->name());
    if (old != before.end()) {
      // Moved by reference, not rebuilt.
      EXPECT_EQ(old->second, tile.tileObject.get());
      EXPECT_NE(tile.tileX, -3);
      ++kept;
    } else {
      EXPECT_EQ(tile.tileX, 2);  // the old tileX + buffer + 1
      ++made;
    }
  }
  EXPECT_EQ(kept, 20);
  EXPECT_EQ(made, 5);
  for (int z = 0; z < 5; ++z) EXPECT_EQ(world.engine().world().FindAny(fmt::format("Plane -3,{}", z)), nullptr);
  ExpectRingAround(0, 2);
}

TEST_F(RingTest, StepsTowardsMinusXAndAlongZKeepTheRingWhole) {
  Start(2);
  MoveTo(-spacing(), 0.0f);
  ExpectRingAround(-2, 2);
  MoveTo(-spacing(), -spacing());
  ExpectRingAround(-2, 1);
  MoveTo(-spacing(), 0.0f);
  ExpectRingAround(-2, 2);
}

TEST_F(RingTest, CrossingAnXBoundaryLogsTheNewAndOldIndex) {
  // Tiles 32 apart (planeSize 16, ScaleFactor 2): x = 96 is tile 3 - 1 = 2, x = 128 tile 3.
  Start(1, Vec3(96.0f, 0.0f, 0.0f));
  ASSERT_EQ(generator().tileX, 2);
  EXPECT_EQ(MoveLines(), 0);
  MoveTo(128.0f, 0.0f);
  EXPECT_TRUE(world.Logged("MOVE: 3 2"));
  EXPECT_EQ(MoveLines(), 1);
}

TEST_F(RingTest, ADiagonalCrossingShiftsXThenZInTheNextFrame) {
  Start(2);
  MoveTo(spacing(), spacing());
  EXPECT_EQ(MoveLines(), 1);
  ExpectRingAround(0, 2);
  world.Frame();
  EXPECT_EQ(MoveLines(), 1);  // z shifts are not logged
  ExpectRingAround(0, 3);
}

TEST_F(RingTest, AJumpOfSeveralTilesRebuildsTheRing) {
  Start(2);
  const std::vector<Tile> before = generator().terrainTiles;
  MoveTo(5.0f * spacing(), 0.0f);
  ExpectRingAround(4, 2);
  for (const Tile& tile : before) EXPECT_TRUE(!tile.tileObject || tile.tileObject->destroyPending());

  // Along both axes at once (and backwards along z): rebuilt in one frame.
  MoveTo(2.0f * spacing(), -3.0f * spacing());
  ExpectRingAround(1, -1);
  world.Frame();
  ExpectRingAround(1, -1);
  // Along z alone.
  MoveTo(2.0f * spacing(), 4.0f * spacing());
  ExpectRingAround(1, 6);
}

// Everything the ring made, by tile name: the tile's height at a few corners and its placements.
std::vector<std::string> Landscape(GameWorld& world) {
  world.Load("TerrainRing");
  world.Frames(3);
  std::vector<std::string> out;
  TerrainGenerator& generator = world.Get<TerrainGenerator>("Terrain Manager");
  out.push_back(fmt::format("seed {}", generator.Seed));
  for (const Tile& tile : generator.terrainTiles) {
    const SceneObject& o = *tile.tileObject;
    const Mesh& mesh = *o.GetComponent<TerrainChunk>()->mesh;
    out.push_back(fmt::format("{}: {} {} {}", o.name(), mesh.positions[0].y, mesh.positions[517].y,
                              mesh.positions[1023].y));
    for (const std::string& p : Placements(o)) out.push_back(p);
  }
  return out;
}

TEST(TerrainRunTest, TheSameSeedGivesTheSameTilesAndPlacements) {
  GameWorld first, second;
  const std::vector<std::string> a = Landscape(first), b = Landscape(second);
  EXPECT_GT(a.size(), 26u) << "the ring placed nothing";
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace game::test
