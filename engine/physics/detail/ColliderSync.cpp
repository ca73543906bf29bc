// The sync: queued colliders (moved, re-parented, new, re-set, or whose body came or went), the
// followed ones whose descriptions changed, and every body, in registration order so that the Bullet world is built the same way
// whatever order the changes came in.

#include "engine/physics/detail/ColliderSync.h"

#include <algorithm>

#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics_detail {

void ColliderSync::Queue(ColliderRecord& rec, bool ownerChanged) {
  rec.moved = true;
  if (ownerChanged) rec.ownerStale = true;
  if (rec.queued) return;
  rec.queued = true;
  queued_.push_back(&rec);
}

void ColliderSync::Forget(ColliderRecord& rec) {
  if (!rec.queued) return;
  rec.queued = false;
  queued_.erase(std::remove(queued_.begin(), queued_.end(), &rec), queued_.end());
}

void ColliderSync::Run() {
  BulletWorld& w = world_;
  work_.clear();
  work_.swap(queued_);
  // A followed collider that did not move joins only once its description changed.
  for (ColliderRecord* rec : w.shapes_.followed()) {
    if (!rec->queued && (!rec->built || *rec->built != ShapeCache::DesiredKey(*rec, false))) {
      work_.push_back(rec);
    }
  }
  std::sort(work_.begin(), work_.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
  for (ColliderRecord* rec : work_) rec->queued = false;
  lastLookedAt_ = work_.size();

  // Owners, then shapes, then bodies, then placements: a rebuilt shape takes its body out until
  // the body is rebuilt.
  for (ColliderRecord* rec : work_) {
    if (!rec->ownerStale) continue;
    w.AssignOwner(*rec);
    rec->ownerStale = false;
  }
  for (ColliderRecord* rec : work_) {
    const ShapeKey key = ShapeCache::DesiredKey(*rec, rec->moved);
    if (!rec->built || *rec->built != key) w.RebuildShape(*rec, key);
  }
  for (auto& b : w.bodies_) w.SyncBody(*b);
  for (ColliderRecord* rec : work_) {
    w.PlaceCollider(*rec);
    rec->moved = false;
  }
}

}  // namespace engine::physics_detail
