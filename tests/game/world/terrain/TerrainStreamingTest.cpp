// Tiles made by a ring shift are finished over the frames after it: a bounded share a frame,
// never close to the target, and ending exactly as a build all in one frame ends (the same
// ground, the same objects, places, headings and sizes). Objects a tile places stand on its
// ground at their first check without a ray cast, and stay there.

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/physics/HeightfieldCollider.h"
#include "game/world/terrain/TerrainBuildQueue.h"
#include "tests/game/world/terrain/TerrainTestSupport.h"

namespace game::test {
namespace {

using namespace engine;

struct FlightRecord {
  std::vector<std::string> landscape;  // the ring at the end, tile by tile
  int mostMadeInAFrame = 0;            // objects made on the ring's tiles in one frame
  bool sawUnbuiltTile = false;         // a ring tile without its surface at the end of a frame
  std::vector<std::string> holes;      // tiles near the target found without their surface
};

// Every live tile's objects, by tile name.
std::map<std::string, std::size_t> ObjectsByTile(TerrainGenerator& ring) {
  std::map<std::string, std::size_t> out;
  for (const Tile& tile : ring.terrainTiles) {
    if (const SceneObject* o = tile.tileObject.get()) out[o->name()] = Placements(*o).size();
  }
  return out;
}

// A 7 x 7 ring of the fixture tile (about 60 trees each) whose target flies `tiles` tiles along
// +x and then one along +z, `framesPerTile` frames a tile, and hovers until nothing waits.
FlightRecord Fly(bool spread, int framesPerTile, int tiles = 3) {
  GameWorld world;
  world.Load("TerrainRing");
  TerrainGenerator& ring = world.Get<TerrainGenerator>("Terrain Manager");
  ring.buffer = 3;
  ring.XOffset = ring.ZOffset = 0;  // centred on the target, as in a level
  ring.spreadBuilds = spread;
  SceneObject& target = world.Object("Target");
  world.Frames(3);
  const float spacing = ring.TileSpacing();

  FlightRecord record;
  auto frame = [&](Vec3 at) {
    target.transform().SetPosition(at);
    const std::map<std::string, std::size_t> before = ObjectsByTile(ring);
    world.Frame();
    int made = 0;
    for (const auto& [name, count] : ObjectsByTile(ring)) {
      const auto old = before.find(name);
      made += static_cast<int>(count) - (old == before.end() ? 0 : static_cast<int>(old->second));
    }
    record.mostMadeInAFrame = std::max(record.mostMadeInAFrame, made);
    for (const Tile& tile : ring.terrainTiles) {
      const SceneObject& o = *tile.tileObject;
      const TerrainChunk& chunk = *o.GetComponent<TerrainChunk>();
      const bool built = chunk.mesh && chunk.mesh->positions.size() == 1024u &&
                         o.GetComponent<HeightfieldCollider>()->grid().heights.size() == 17u * 17u;
      if (built) continue;
      // A tile made in this frame starts in the next, however it is built; one that started
      // and still has no surface is waiting in the queue.
      if (chunk.initialised) record.sawUnbuiltTile = true;
      // The tile's square and the eight around it must always stand.
      const Vec3 origin = o.transform().position();
      const float dx = std::max({origin.x - at.x, at.x - (origin.x + spacing), 0.0f});
      const float dz = std::max({origin.z - at.z, at.z - (origin.z + spacing), 0.0f});
      if (dx < spacing && dz < spacing) record.holes.push_back(fmt::format("{} with the target at {}", o.name(), at.x));
    }
  };
  Vec3 at(0.0f);
  for (int t = 0; t < tiles; ++t) {
    for (int f = 0; f < framesPerTile; ++f) {
      at.x += spacing / static_cast<float>(framesPerTile);
      frame(at);
    }
  }
  for (int f = 0; f < framesPerTile; ++f) {
    at.z += spacing / static_cast<float>(framesPerTile);
    frame(at);
  }
  // Hovering, until nothing waits (and a few frames more, for the last objects to start).
  for (int f = 0; f < 4000 && ring.BuildsPending(); ++f) frame(at);
  EXPECT_FALSE(ring.BuildsPending()) << "the queue never emptied";
  for (int f = 0; f < 10; ++f) frame(at);

  record.landscape.push_back(fmt::format("seed {} centre {},{}", ring.Seed, ring.tileX, ring.tileZ));
  for (const Tile& tile : ring.terrainTiles) {
    const SceneObject& o = *tile.tileObject;
    const TerrainChunk& chunk = *o.GetComponent<TerrainChunk>();
    const Mesh& mesh = *chunk.mesh;
    if (mesh.positions.size() != 1024u) {
      record.landscape.push_back(fmt::format("{}: not built", o.name()));
      continue;
    }
    record.landscape.push_back(fmt::format("{}: {} biome {} heights {} {} {}", o.name(), mesh.positions.size(),
                                           static_cast<int>(chunk.biome), mesh.positions[0].y, mesh.positions[517].y,
                                           mesh.positions[1023].y));
    for (const std::string& p : Placements(o)) record.landscape.push_back(p);
    for (const SceneObject* child : o.children()) {
      record.landscape.push_back(fmt::format("  scale {}", child->transform().localScale().x));
    }
  }
  return record;
}

void ExpectSameLandscape(const FlightRecord& a, const FlightRecord& b) {
  ASSERT_EQ(a.landscape.size(), b.landscape.size());
  for (std::size_t i = 0; i < a.landscape.size(); ++i) ASSERT_EQ(a.landscape[i], b.landscape[i]) << "line " << i;
}

TEST(TerrainStreamingTest, AShiftsTilesAreFinishedInSharesAndEndAsAnImmediateBuildDoes) {
  // A tile every 40 frames: the queue keeps up with the fixture's dense trees.
  const FlightRecord immediate = Fly(false, 40), spread = Fly(true, 40);
  ASSERT_GT(immediate.landscape.size(), 49u * 20u) << "the fixture ring should be wooded";
  EXPECT_GT(immediate.mostMadeInAFrame, TerrainBuildQueue::kUnitsPerFrame) << "the fixture tries no spreading";
  EXPECT_FALSE(immediate.sawUnbuiltTile);

  EXPECT_TRUE(spread.sawUnbuiltTile) << "nothing was left for later frames";
  // The immediate build makes a whole row's objects in one frame; spread, a frame makes a share.
  EXPECT_LE(spread.mostMadeInAFrame * 4, immediate.mostMadeInAFrame);
  EXPECT_THAT(spread.holes, testing::IsEmpty());
  ExpectSameLandscape(spread, immediate);
}

TEST(TerrainStreamingTest, AFlightFasterThanTheQueueNeverMeetsAMissingTileAndEndsTheSame) {
  // A tile every three frames: shifts come faster than their tiles are finished.
  const FlightRecord immediate = Fly(false, 3, 6), spread = Fly(true, 3, 6);
  EXPECT_TRUE(spread.sawUnbuiltTile);
  EXPECT_THAT(spread.holes, testing::IsEmpty());
  ExpectSameLandscape(spread, immediate);
}

TEST(TerrainStreamingTest, PlacedObjectsSettleOnTheirTilesHeightsWithoutARayCast) {
  ChunkField field;
  const Vec3 origin(64.0f, 0.0f, -32.0f);
  SceneObject* tile = field.world.engine().scenes().Spawn("TerrainFixtures/Tile", origin, IdentityRotation());
  ASSERT_NE(tile, nullptr);
  tile->transform().SetLocalScale(Vec3(2.0f));
  auto* chunk = tile->GetComponent<TerrainChunk>();
  chunk->TreeMaxHeight = chunk->BuildingMaxHeight = 1e9f;
  chunk->TreeDensity = chunk->BuildingDensity = -1e9f;
  chunk->BuildingPrefabs = chunk->TreePrefabs;
  field.world.Frame();  // the tile builds itself and places its trees
  ASSERT_FALSE(tile->children().empty()) << "this tile's gate happens to be closed; pick another";
  auto* collider = tile->GetComponent<HeightfieldCollider>();
  std::vector<float> ground;
  for (const SceneObject* tree : tile->children()) {
    const Vec3 p = tree->transform().position();
    ground.push_back(2.0f * collider->HeightAt((p.x - origin.x) / 2.0f, (p.z - origin.z) / 2.0f));
  }
  // With the collider emptied no ray could find the ground: the tile's own heights must serve.
  collider->SetHeights(0, 0, {});
  auto expectOnGround = [&] {
    std::size_t i = 0;
    for (const SceneObject* tree : tile->children()) {
      EXPECT_NEAR(tree->transform().position().y, ground[i++], 1e-3f) << tree->name();
    }
  };
  field.world.Run(0.1);  // past the first ground check
  expectOnGround();
  field.world.Run(1.0);  // and nothing moves them later
  expectOnGround();
}

}  // namespace
}  // namespace game::test
