#pragma once
// The streamer's share of terrain work per frame. Tiles made by a ring shift are far from the
// player, so their start (biome and the choice of objects), their surfaces and the trees or
// buildings on them are finished over the following frames instead of all in one, and the
// objects of tiles that left the ring are destroyed a few at a time: a fixed number of work
// units a frame (a count, not a clock, so a seeded run is the same on any machine).
//
// The order is the one an immediate build has: the tiles of one shift start, in the order they
// were made, before any of their objects is made, and objects are made tile by tile in the order
// chosen. A shift's surfaces are all built before its objects, so its ground is there first. A shift's starts wait until the objects made before them have started, so the shared
// random source is drawn in the same order too.

#include <cstddef>
#include <deque>
#include <functional>

#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace game {

class TerrainChunk;

class TerrainBuildQueue {
 public:
  // What one frame may do: a tile's start (its corner heights and choices) costs kStartCost
  // units, its surface kSurfaceCost, one placed object 1; and kRetiredPerFrame old objects go.
  // A backlog larger than kCatchUpFrames frames of that raises the share to a kCatchUpFrames-th
  // of it, so that however fast the ring shifts the queue keeps up.
  static constexpr int kUnitsPerFrame = 10;
  static constexpr int kStartCost = 5;
  static constexpr int kSurfaceCost = 5;
  static constexpr int kRetiredPerFrame = 6;
  static constexpr int kCatchUpFrames = 24;

  // A tile whose start waits. Tiles added between two runs are one shift.
  void Add(TerrainChunk& chunk);
  // A tile that left the ring: it leaves the streamer (renamed, so it is no longer taken for a
  // tile of the ring) and is destroyed over the next frames, its objects a share at a time and
  // then the tile. Moving the tile alone leaves its objects' places untouched.
  void Retire(engine::SceneObject& tile);
  // One frame's share.
  void Step();
  // Everything still waiting, now.
  void Flush() { Run(-1, -1); }
  // Drops everything waiting (the tiles are going); retired objects go now.
  void Clear();
  bool empty() const { return entries_.empty() && retired_.empty(); }
  // Whether a waiting tile is one `near` says cannot wait.
  bool Any(const std::function<bool(const TerrainChunk&)>& near) const;

 private:
  enum class Stage { Start, Surface, Placing };
  struct Entry {
    engine::Ref<TerrainChunk> chunk;
    Stage stage = Stage::Start;
    int shift = 0;
  };
  // Negative budgets have no limit.
  void Run(int budget, int retiring);
  // The units of work waiting.
  int Backlog() const;
  // Whether a tile of shift `shift` still waits for its start.
  bool StartsPending(int shift) const;

  std::deque<Entry> entries_;
  std::deque<engine::Ref<engine::SceneObject>> retired_;  // tiles
  int retiredObjects_ = 0;  // placed on them, about
  int shift_ = 0;
  bool ranSinceAdd_ = true;
};

}  // namespace game
