#pragma once
// Inside the physics backend only: bringing the Bullet world up to what game code changed, at a
// cost that follows what changed. Each collider's record watches its object's transform; a
// collider whose object (or an ancestor) moved or was re-parented since the last sync is queued,
// and a sync looks only at the queued colliders, the followed ones (ShapeCache.h) whose
// descriptions changed, and the bodies. A collider's owning body is resolved when it is made, re-parented, or its body comes or
// goes. Assigning a collider setting queues that collider (ColliderSetting.h).

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

class BulletWorld;
struct ColliderRecord;

class ColliderSync {
 public:
  explicit ColliderSync(BulletWorld& world) : world_(world) {}

  // The collider's pose may have changed; with `ownerChanged`, so may its body.
  void Queue(ColliderRecord& rec, bool ownerChanged);
  // A record goes: it is no longer looked at.
  void Forget(ColliderRecord& rec);
  // Brings shapes, owners, bodies and placements up to date.
  void Run();
  // How many colliders the last Run looked at (for tests of what a sync costs).
  std::size_t lastLookedAt() const { return lastLookedAt_; }

 private:
  BulletWorld& world_;
  std::vector<ColliderRecord*> queued_;
  std::vector<ColliderRecord*> work_;  // reused between runs
  std::size_t lastLookedAt_ = 0;
};

}  // namespace engine::physics_detail
