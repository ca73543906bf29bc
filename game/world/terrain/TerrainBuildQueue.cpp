#include "game/world/terrain/TerrainBuildQueue.h"

#include <algorithm>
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

void TerrainBuildQueue::Step() {
  Run(std::max(kUnitsPerFrame, Backlog() / kCatchUpFrames), std::max(kRetiredPerFrame, retiredObjects_ / kCatchUpFrames));
}

int TerrainBuildQueue::Backlog() const {
  int units = 0;
  for (const Entry& entry : entries_) {
    if (Gone(entry.chunk)) continue;
    if (entry.stage == Stage::Start) units += kStartCost;
    if (entry.stage != Stage::Placing) units += kSurfaceCost;
    units += entry.chunk->PendingPlacements();
  }
  return units;
}

void TerrainBuildQueue::Retire(engine::SceneObject& tile) {
  // A tile leaving with work still waiting (shifts faster than the queue, a whole ring's
  // worth): everything is finished first, as an immediate build would have done, so that the
  // objects' own starts draw on the shared random source in the same order.
  const bool waiting = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return !Gone(entry.chunk) && &entry.chunk->object() == &tile;
  });
  if (waiting) Run(-1, 0);
  tile.SetParent(nullptr);
  tile.SetName("Retired " + tile.name());
  retiredObjects_ += static_cast<int>(tile.children().size());
  retired_.emplace_back(&tile);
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
    engine::SceneObject* tile = retired_.front().get();
    if (!tile || tile->destroyPending()) {
      retired_.pop_front();
      continue;
    }
    // Its objects first, a share at a time; the tile once they all are going.
    bool emptied = true;
    for (engine::SceneObject* child : tile->children()) {
      if (child->destroyPending()) continue;
      if (retiring == 0) {
        emptied = false;
        break;
      }
      tile->world().Destroy(child);
      if (retiring > 0) --retiring;
      retiredObjects_ = std::max(0, retiredObjects_ - 1);
    }
    if (!emptied) break;
    tile->world().Destroy(tile);
    retired_.pop_front();
  }
  if (retired_.empty()) retiredObjects_ = 0;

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
    // Then the shift's surfaces, all before its objects: the ground comes first.
    Entry* surface = nullptr;
    for (Entry& entry : entries_) {
      if (entry.shift != shift) break;
      if (entry.stage == Stage::Surface && !Gone(entry.chunk)) {
        surface = &entry;
        break;
      }
    }
    if (surface) {
      if (limited && budget < kSurfaceCost) return;
      surface->chunk->BuildSurface();
      if (limited) budget -= kSurfaceCost;
      surface->stage = Stage::Placing;
      continue;
    }
    const int placed = front.chunk->PlacePending(limited ? budget : -1);
    madeObjects = madeObjects || placed > 0;
    if (limited) budget -= placed;
    if (!front.chunk->HasPendingPlacements()) entries_.pop_front();
  }
}

}  // namespace game
