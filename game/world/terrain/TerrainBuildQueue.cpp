#include "game/world/terrain/TerrainBuildQueue.h"

#include "engine/core/SceneObject.h"
#include "game/world/terrain/TerrainChunk.h"

namespace game {

namespace {

// A tile that is being destroyed has nothing left worth building.
bool Gone(const engine::Ref<TerrainChunk>& chunk) {
  return !chunk || chunk->object().destroyPending() || chunk->destroyPending();
}

}  // namespace

void TerrainBuildQueue::Add(TerrainChunk& chunk) { entries_.push_back(Entry{engine::Ref<TerrainChunk>(&chunk)}); }

bool TerrainBuildQueue::Any(const std::function<bool(const TerrainChunk&)>& near) const {
  for (const Entry& entry : entries_) {
    if (!Gone(entry.chunk) && near(*entry.chunk)) return true;
  }
  return false;
}

void TerrainBuildQueue::Run(int budget) {
  const bool limited = budget >= 0;
  auto left = [&] { return !limited || budget > 0; };
  // Objects made in this run start only in the next frame: starts drawn after them would come
  // before theirs, so a run that made objects stops at the next shift's starts.
  bool madeObjects = false;
  while (!entries_.empty() && left()) {
    Entry& front = entries_.front();
    if (Gone(front.chunk)) {
      entries_.pop_front();
      continue;
    }
    switch (front.stage) {
      case Stage::Start:
        if (madeObjects && limited) return;
        // Every tile of the shift starts now, as they would have in one frame.
        for (Entry& entry : entries_) {
          if (entry.stage != Stage::Start) break;
          if (Gone(entry.chunk)) continue;
          entry.chunk->StartStreamed();
          entry.stage = Stage::Surface;
          if (limited) --budget;
        }
        break;
      case Stage::Surface:
        if (limited && budget < kSurfaceCost) return;
        front.chunk->BuildSurface();
        if (limited) budget -= kSurfaceCost;
        front.stage = Stage::Placing;
        break;
      case Stage::Placing: {
        const int placed = front.chunk->PlacePending(limited ? budget : -1);
        madeObjects = madeObjects || placed > 0;
        if (limited) budget -= placed;
        if (!front.chunk->HasPendingPlacements()) entries_.pop_front();
        break;
      }
    }
  }
}

}  // namespace game
