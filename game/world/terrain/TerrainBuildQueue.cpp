#include "game/world/terrain/TerrainBuildQueue.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/world/terrain/TerrainChunk.h"

namespace game {

namespace {

// A tile that is being destroyed has nothing left worth building.
bool Gone(const engine::Ref<TerrainChunk>& chunk) {
  return !chunk || chunk->object().destroyPending() || chunk->destroyPending();
}

}  // namespace

void TerrainBuildQueue::Add(TerrainChunk& chunk) {
  if (ranSinceAdd_) ++shift_;
  ranSinceAdd_ = false;
  entries_.push_back(Entry{engine::Ref<TerrainChunk>(&chunk), Stage::Start, shift_});
}

void TerrainBuildQueue::Retire(engine::SceneObject& tile) {
  const std::vector<engine::SceneObject*> children = tile.children();
  for (engine::SceneObject* child : children) {
    if (child->destroyPending()) continue;
    child->SetParent(nullptr);
    retired_.emplace_back(child);
  }
}

void TerrainBuildQueue::Clear() {
  entries_.clear();
  Run(0, -1);
}

bool TerrainBuildQueue::Any(const std::function<bool(const TerrainChunk&)>& near) const {
  for (const Entry& entry : entries_) {
    if (!Gone(entry.chunk) && near(*entry.chunk)) return true;
  }
  return false;
}

bool TerrainBuildQueue::StartsPending(int shift) const {
  for (const Entry& entry : entries_) {
    if (entry.shift != shift) break;
    if (entry.stage == Stage::Start && !Gone(entry.chunk)) return true;
  }
  return false;
}

void TerrainBuildQueue::Run(int budget, int retiring) {
  ranSinceAdd_ = true;
  while (!retired_.empty() && retiring != 0) {
    if (engine::SceneObject* old = retired_.front().get()) old->world().Destroy(old);
    retired_.pop_front();
    if (retiring > 0) --retiring;
  }

  const bool limited = budget >= 0;
  // Objects made in this run start only in the next frame: starts drawn after them would come
  // before theirs, so a run that made objects stops at the next shift's starts.
  bool madeObjects = false;
  while (!entries_.empty() && (!limited || budget > 0)) {
    Entry& front = entries_.front();
    if (Gone(front.chunk)) {
      entries_.pop_front();
      continue;
    }
    const int shift = front.shift;
    if (StartsPending(shift)) {
      if (madeObjects && limited) return;
      // The shift's tiles start in the order they were made; their surfaces and objects wait
      // until all have.
      for (Entry& entry : entries_) {
        if (entry.shift != shift || (limited && budget <= 0)) break;
        if (entry.stage != Stage::Start || Gone(entry.chunk)) continue;
        entry.chunk->StartStreamed();
        entry.stage = Stage::Surface;
        if (limited) budget -= kStartCost;
      }
      continue;
    }
    if (front.stage == Stage::Surface) {
      if (limited && budget < kSurfaceCost) return;
      front.chunk->BuildSurface();
      if (limited) budget -= kSurfaceCost;
      front.stage = Stage::Placing;
      continue;
    }
    const int placed = front.chunk->PlacePending(limited ? budget : -1);
    madeObjects = madeObjects || placed > 0;
    if (limited) budget -= placed;
    if (!front.chunk->HasPendingPlacements()) entries_.pop_front();
  }
}

}  // namespace game
