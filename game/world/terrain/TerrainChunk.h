#pragma once
// The behaviour on one streamed terrain tile. When the tile starts it builds its own mesh, a grid
// of Width x Height unit quads whose corner heights come from the run's noise field sampled in
// world-aligned coordinates, each quad textured with the atlas frame for its height, and dots
// the tile with trees (or, in a town, buildings) dropped from height 100 over cell corners. The
// tile's heightfield collider gets the same surface.
//
// Every quad has four vertices of its own. The streamer ("Terrain Manager") gives the seed and
// scale factor; the "Spritesheet Manager" the atlas.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SettingTraits.h"
#include "engine/core/Maths.h"
#include "game/world/terrain/Biome.h"
#include "game/world/terrain/TileStandIns.h"
#include "game/world/terrain/TileHeights.h"

namespace engine {
class HeightfieldCollider;
class Mesh;
class MeshHolder;
class MeshRenderer;
}  // namespace engine

namespace game {

class ChunkNoise;
class Geometry;
class SpritesheetManager;
class TerrainGenerator;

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
  // World units from the eye beyond which the tile is drawn with a stand-in of a quarter of its
  // cells (TileStandIns.h); 0 or less: never.
  float DistantFrom = 0.0f;

  // State.
  std::shared_ptr<engine::Mesh> mesh;
  bool initialised = false;
  std::shared_ptr<const ChunkNoise> noise;
  int seed = 0;
  engine::Ref<SpritesheetManager> spritesheetManager;
  int scaleFactor = 0;
  Biome biome = Biome::Trees;
  // Set by the streamer on tiles a ring shift made: at its start the tile chooses its biome and
  // objects as any tile does, then leaves the building of its surface and the making of its
  // objects to the streamer's queue, which spreads them over the next frames.
  bool streamed = false;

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
  // The parts of Draw, for a tile built over several frames: the choice of objects (which draws
  // on the shared random source, so it is made when Draw would run), the surface, and the
  // objects chosen, made `most` at a time (all when negative); returns how many were made.
  void PlanPlacements();
  // A streamed tile's start, run by the streamer's queue: the biome and the choice of objects.
  void StartStreamed();
  void BuildSurface();
  int PlacePending(int most);
  bool HasPendingPlacements() const { return nextPlacement_ < planned_.size(); }
  int PendingPlacements() const { return static_cast<int>(planned_.size() - nextPlacement_); }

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
  // An object chosen for cell (x, z): its template, its heading and the ground at the cell's
  // near corner in the tile's own units.
  struct Placement {
    std::string path;
    int x = 0, z = 0;
    float yaw = 0.0f;
    float ground = 0.0f;
  };
  void ChooseBiome(TerrainGenerator& streamer);
  void PrepareCorners();
  void PlanCell(int x, int z, float q);
  void Place(const Placement& placement);
  void FillCollider(const TileCorners& corners);
  // Sets the mesh's normals; returns each corner's, row by row (empty for an empty tile).
  std::vector<engine::Vec3> SmoothNormals(const TileCorners& corners, float baseX, float baseZ);
  // The holder's stand-ins (TileStandIns.h).
  void BuildStandIns(const TileCorners& corners, const std::vector<engine::Vec3>& cornerNormals);
  FrameRect FrameRectOf(int frame) const;

  struct Prefetched;
  engine::Ref<engine::HeightfieldCollider> collider_;
  engine::Ref<engine::MeshHolder> holder_;
  std::shared_ptr<Prefetched> prefetched_;
  TileCorners corners_;
  bool cornersReady_ = false;
  std::vector<Placement> planned_;
  std::size_t nextPlacement_ = 0;
};

}  // namespace game
