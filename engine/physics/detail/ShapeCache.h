#pragma once
// Inside the physics backend only: each collider's Bullet shape, built from its description with
// the object's scale baked in, and rebuilt only when that description changes. Colliders whose
// shape follows data that changes without a setting being assigned (a mesh's or a grid's
// version, a controller's size) are followed: their descriptions are compared on every sync.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {
class Log;
}  // namespace engine

namespace engine::physics_detail {

struct ColliderRecord;

// Everything a collider's shape is built from: when it changes, the shape is rebuilt.
struct ShapeKey {
  ColliderShape shape;
  Vec3 scale{1.0f};
  Vec3 center{0.0f};
  friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

class ShapeCache {
 public:
  explicit ShapeCache(Log& log) : log_(log) {}

  // What the collider's shape is built from now; with `scaleMoved` false the scale it was last
  // built with is taken as it stands (its transform chain did not change).
  static ShapeKey DesiredKey(const ColliderRecord& rec, bool scaleMoved = true);
  // A new shape for `rec` from `key` (nullptr: nothing to collide with); a triangle mesh keeps
  // its scaled copy of the triangles in the record.
  std::unique_ptr<btCollisionShape> Make(ColliderRecord& rec, const ShapeKey& key) const;

  // Whether a collider of this kind needs following (see above).
  static bool NeedsFollowing(const Collider& collider);
  void Follow(ColliderRecord& rec);
  void Forget(ColliderRecord& rec);
  const std::vector<ColliderRecord*>& followed() const { return followed_; }

 private:
  Log& log_;
  std::vector<ColliderRecord*> followed_;
};

// Whether a box, sphere or capsule placed at `placement` contains `point` (false for other
// shapes: ray casts start inside meshes as they find them).
bool ShapeContains(const btCollisionShape& shape, const btTransform& placement,
                   const btVector3& point);

}  // namespace engine::physics_detail
