/*
 * Builds chunks by hand in a loaded fixture scene and turns the results into plain values that
 * tests can compare. The constructor comes first, because MakeChunk takes its tile scale from the
 * streamer in that scene.
 */
#include "tests/game/world/terrain/TerrainTestSupport.h"

#include <fmt/format.h>

#include "game/world/noise/ChunkNoise.h"

namespace game::test {

using namespace engine;

ChunkField::ChunkField() {
  world.Load("TerrainChunkField");
  world.Frame();
}

TerrainChunk& ChunkField::MakeChunk(Vec3 position, int seed, float width, float height) {
  SceneObject* tile = world.engine().world().CreateObject("Tile");
  tile->SetLayer(3);
  tile->transform().SetPosition(position);
  tile->transform().SetLocalScale(Vec3(static_cast<float>(streamer().ScaleFactor)));
  auto* chunk = tile->AddComponent<TerrainChunk>();
  chunk->Width = width;
  chunk->Height = height;
  chunk->TreePrefabs = {TemplateRef{"TerrainFixtures/Tree"}, TemplateRef{"TerrainFixtures/TallTree"}};
  chunk->BuildingPrefabs = {TemplateRef{"TerrainFixtures/Building"}};
  chunk->Init();
  // Seed and noise are assigned after Init, so the chunk is left with the values given here.
  chunk->seed = seed;
  chunk->noise = std::make_shared<const ChunkNoise>(seed);
  return *chunk;
}

QuadHeights QuadAt(const Mesh& mesh, int index) {
  // Vertices lie four to a quad, so quad 3 starts at vertex 12. The index isn't checked against
  // the mesh.
  const auto base = static_cast<std::size_t>(index) * 4;
  return {mesh.positions[base].y, mesh.positions[base + 1].y, mesh.positions[base + 2].y,
          mesh.positions[base + 3].y};
}

std::vector<std::string> Placements(const SceneObject& object) {
  std::vector<std::string> out;
  for (const SceneObject* child : object.children()) {
    // A child marked for destruction can still be listed here.
    if (child->destroyPending()) continue;
    const Vec3 p = child->transform().position();
    const Vec3 e = child->transform().eulerAngles();
    out.push_back(fmt::format("{} ({}, {}, {}) yaw {}", child->name(), p.x, p.y, p.z, e.y));
  }
  return out;
}

}  // namespace game::test
