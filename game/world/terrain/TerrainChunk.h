#pragma once
// The behaviour on one streamed terrain tile. When the tile starts it builds its own mesh, a grid
// of Width x Height unit quads whose corner heights come from the run's noise field sampled in
// world-aligned coordinates, each quad textured with the atlas frame for its height, and dots
// the tile with trees (or, in a town, buildings) dropped from height 100 over cell corners. The
// tile's heightfield collider gets the same surface.
//
// Every quad has four vertices of its own. The streamer ("Terrain Manager") gives the seed and
// scale factor; the "Spritesheet Manager" the atlas.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SettingTraits.h"
#include "game/world/terrain/Biome.h"

namespace engine {
class HeightfieldCollider;
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace game {

class ChunkNoise;
class Geometry;
class SpritesheetManager;
struct TileCorners;

class TerrainChunk : public engine::Behaviour {
 public:
  // Settings.
  float Width = 16.0f;
  float Height = 16.0f;
  float TreeDensity = 0.35f;
  float TreeMaxHeight = 50.0f;
  float BuildingDensity = 0.35f;
  float BuildingMaxHeight = 50.0f;
  std::vector<engine::TemplateRef> TreePrefabs;
  std::vector<engine::TemplateRef> BuildingPrefabs;

  // State.
  std::shared_ptr<engine::Mesh> mesh;
  bool initialised = false;
  std::shared_ptr<const ChunkNoise> noise;
  int seed = 0;
  engine::Ref<SpritesheetManager> spritesheetManager;
  int scaleFactor = 0;
  Biome biome = Biome::Trees;

  // Works out the tile's corner heights ahead of its start, in the frame that creates it, so the
  // frame in which a new row of tiles starts has less to do. Draw uses them only if nothing they
  // depend on changed meanwhile.
  void OnCreate() override;
  void OnStart() override;
  // One-time set-up (safe to repeat): the streamer's scale, the atlas, the tile's mesh holder,
  // renderer and collider. Stops, leaving the tile bare, without "Terrain Manager" or
  // "Spritesheet Manager".
  void Init();
  // Builds the mesh and the collider and places the objects.
  void Draw();

  float GetNoiseVal(float x, float z) const;
  float GetChunkAmplitude(float x, float z) const;
  static int GetSpriteNoForHeight(float height);
  // Appends the quad of cell (x, z), sampling its four corners itself; returns its height on the
  // x100 scale. `spriteNo` has no effect: the frame follows the height.
  float DrawFloorTile(int spriteNo, int x, int z, Geometry& geometry);

  // Quads along x and z: every whole number from 0 below Width (or Height).
  int Columns() const;
  int Rows() const;

 private:
  // The quad of cell (x, z) from its corner heights.
  float AppendQuad(int x, int z, float h00, float h10, float h01, float h11, Geometry& geometry) const;
  void PlaceObjects(int x, int z, float q, bool gateOpen);
  void FillCollider(const TileCorners& corners);
  void SmoothNormals(const TileCorners& corners, float baseX, float baseZ);

  struct Prefetched;
  engine::Ref<engine::HeightfieldCollider> collider_;
  std::shared_ptr<Prefetched> prefetched_;
};

}  // namespace game
