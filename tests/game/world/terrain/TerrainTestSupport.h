#pragma once
// Shared by the terrain tests: a game world with the chunk fixture scene, chunks built by hand
// (no frame runs, so their own start never draws a second time), and readings of a built tile.

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Mesh.h"
#include "game/world/terrain/TerrainChunk.h"
#include "game/world/terrain/TerrainGenerator.h"
#include "tests/game/support/GameTestSupport.h"

namespace game::test {

class ChunkField {
 public:
  // Loads "TerrainChunkField" and runs one frame so that the streamer has drawn its seed.
  ChunkField();

  TerrainGenerator& streamer() { return world.Get<TerrainGenerator>("Terrain Manager"); }
  // A tile object on the ground layer at `position` with the streamer's scale, and its chunk set
  // up (not drawn) with the fixture templates and its own noise field of `seed`.
  TerrainChunk& MakeChunk(engine::Vec3 position, int seed, float width = 16.0f, float height = 16.0f);

  GameWorld world;
};

// The four corner heights of quad `index` of a mesh built by a chunk (c00, c10, c01, c11).
struct QuadHeights {
  float h00, h10, h01, h11;
};
QuadHeights QuadAt(const engine::Mesh& mesh, int index);

// Names of the live children of `object` (its placed trees and buildings) with their world
// positions, as text, for comparing two runs.
std::vector<std::string> Placements(const engine::SceneObject& object);

}  // namespace game::test
