#pragma once
// The streamer's share of terrain work per frame. Tiles made by a ring shift are far from the
// player, so their start (biome and the choice of objects), their surfaces and the trees or
// buildings on them are finished over the following frames instead of all in one: a fixed number
// of work units a frame (a count, not a clock, so a seeded run is the same on any machine).
//
// The order is the one an immediate build has: the tiles of one shift start together, in the
// order they were made, before any of their objects is made, and objects are made tile by tile
// in the order chosen. A shift's starts wait until the objects made before them have started, so
// the shared random source is drawn in the same order too.

#include <cstddef>
#include <deque>
#include <functional>

#include "engine/core/Object.h"

namespace game {

class TerrainChunk;

class TerrainBuildQueue {
 public:
  // What one frame may do: a tile's start costs 1 unit, its surface kSurfaceCost, one placed
  // object 1.
  static constexpr int kUnitsPerFrame = 48;
  static constexpr int kSurfaceCost = 8;

  // A tile whose start waits.
  void Add(TerrainChunk& chunk);
  // One frame's share.
  void Step() { Run(kUnitsPerFrame); }
  // Everything still waiting, now.
  void Flush() { Run(-1); }
  // Drops everything: the tiles are going.
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  // Whether a waiting tile is one `near` says cannot wait.
  bool Any(const std::function<bool(const TerrainChunk&)>& near) const;

 private:
  enum class Stage { Start, Surface, Placing };
  struct Entry {
    engine::Ref<TerrainChunk> chunk;
    Stage stage = Stage::Start;
  };
  // A negative budget has no limit.
  void Run(int budget);

  std::deque<Entry> entries_;
};

}  // namespace game
