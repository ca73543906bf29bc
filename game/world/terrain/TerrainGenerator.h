#pragma once
// The tile streamer (on the scene object "Terrain Manager"): keeps a square ring of
// (2 * buffer + 1)^2 terrain tiles centred near `target`. When the target crosses a tile boundary
// the row or column that fell behind is destroyed and a new one made ahead; a jump of more than
// one tile along an axis rebuilds the ring. Each tile is an instance of `terrainPlane`, whose
// TerrainChunk builds the tile when it starts; the chunks read `Seed` and `ScaleFactor` here.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SettingTraits.h"
#include "game/world/terrain/TerrainBuildQueue.h"

namespace game {

class ChunkNoise;
class TerrainChunk;

struct Tile {
  engine::Ref<engine::SceneObject> tileObject;
  int tileX = 0;
  int tileZ = 0;
};

class TerrainGenerator : public engine::Behaviour {
 public:
  // Settings.
  engine::Ref<engine::SceneObject> target;
  engine::TemplateRef terrainPlane;
  int buffer = 0;
  float planeSize = 60.0f;
  int XOffset = -1;
  int ZOffset = 2;
  int ScaleFactor = 2;
  // Whether the tiles a shift makes are finished over the following frames (off: all in the
  // frame after the shift).
  bool spreadBuilds = true;

  // State.
  int Seed = 0;
  int planeCount = 0;
  int tileX = 0;
  int tileZ = 0;
  // planeCount x planeCount, [x][z] at x * planeCount + z; [buffer][buffer] is the centre.
  std::vector<Tile> terrainTiles;

  void OnStart() override;
  void OnFrame() override;

  void Generate();
  Tile GenerateTile(int x, int z);
  void Cull(int changeX, int changeZ);

  Tile& TileAt(int i, int j) { return terrainTiles[static_cast<std::size_t>(i * planeCount + j)]; }
  // World units between tile origins: planeSize * ScaleFactor.
  float TileSpacing() const { return planeSize * static_cast<float>(ScaleFactor); }
  // offset + the nearest whole number to coordinate / spacing, halves to the even neighbour.
  static int TileIndex(float coordinate, float spacing, int offset);

  // The noise field of `Seed`, made once and shared by every chunk (a chunk's own copy would be
  // the same field).
  std::shared_ptr<const ChunkNoise> SharedNoise();

  // A tile a ring shift made, started and waiting for its surface and objects: finished over
  // the next frames, and all at once before the ring shifts again.
  void QueueBuild(TerrainChunk& chunk) { builds_.Add(chunk); }
  bool BuildsPending() const { return !builds_.empty(); }
  // Whether the tile being made now is one of a shift's, to be finished later: its chunk then
  // leaves all its work to the queue.
  bool MakingStreamedTiles() const { return makingStreamed_; }

 private:
  // A shift's new row lies `buffer` tiles from the centre: only rings this large or larger leave
  // it to be finished over later frames. Whatever still waits when the target comes this near
  // (in tiles) is finished at once, so the player never meets a gap.
  static constexpr int kDeferredRing = 2;
  static constexpr float kFinishWithinTiles = 1.5f;

  TerrainBuildQueue builds_;
  bool makingStreamed_ = false;
  std::shared_ptr<const ChunkNoise> noise_;
  int noiseSeed_ = 0;
};

}  // namespace game
