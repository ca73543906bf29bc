// Bullet shapes from the colliders' descriptions, with the object's scale baked in, and the
// colliders whose descriptions are compared on every sync.

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/BulletHeightfield.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/detail/BulletWorld.h"
#include "engine/physics/detail/ShapeCache.h"
#include "engine/core/Mesh.h"

namespace engine::physics_detail {

namespace {

// No shape may be thinner than this (a flattened object still collides).
constexpr btScalar kMinExtent = 1e-4f;
// Bullet keeps convex shapes this far inside their surface for robust contacts; boxes keep it
// within their size, so it shrinks for thin ones.
constexpr btScalar kBoxMargin = 0.04f;
constexpr btScalar kHullMargin = 0.01f;

}  // namespace

// Make does not read the centre, but it is part of the key, so moving it makes the key differ from
// the built one. A record that was never built has no scale to reuse, so its scale is computed
// even when `scaleMoved` is false.
ShapeKey ShapeCache::DesiredKey(const ColliderRecord& rec, bool scaleMoved) {
  ShapeKey key;
  key.shape = rec.collider->shape();
  key.scale = scaleMoved || !rec.built ? rec.collider->transform().lossyScale() : rec.built->scale;
  key.center = rec.collider->center;
  return key;
}

// The test names the exceptions, so a new kind of collider is followed by default. A class derived
// from one of the three counts as that primitive.
bool ShapeCache::NeedsFollowing(const Collider& collider) {
  // The primitives' settings count their assignments (ColliderSetting.h); anything else may
  // change through plain fields or through the data it points at.
  return !dynamic_cast<const BoxCollider*>(&collider) &&
         !dynamic_cast<const SphereCollider*>(&collider) &&
         !dynamic_cast<const CapsuleCollider*>(&collider);
}

// The flag in the record keeps it from being listed twice without a search.
void ShapeCache::Follow(ColliderRecord& rec) {
  if (rec.followed) return;
  rec.followed = true;
  followed_.push_back(&rec);
}

// The list holds plain pointers, so a record must be forgotten before it is freed.
void ShapeCache::Forget(ColliderRecord& rec) {
  if (!rec.followed) return;
  rec.followed = false;
  followed_.erase(std::remove(followed_.begin(), followed_.end(), &rec), followed_.end());
}

// Primitives are finished inside the switch; the two mesh kinds break out of it and share the
// checks below.
std::unique_ptr<btCollisionShape> ShapeCache::Make(ColliderRecord& rec, const ShapeKey& key) const {
  const ColliderShape& s = key.shape;
  // Primitives are symmetric, so mirroring is dropped for them. Meshes and heightfields use the
  // signed key.scale instead.
  const Vec3 scale = glm::abs(key.scale);
  switch (s.kind) {
    case ColliderShape::Kind::None:
      return nullptr;
    case ColliderShape::Kind::Box: {
      // A size of (2, 0, 2) at scale 1 gives half extents of (1, 0.0001, 1).
      const btVector3 half = ToBt(glm::max(glm::abs(s.size) * scale * 0.5f, Vec3(kMinExtent)));
      auto box = std::make_unique<btBoxShape>(half);
      // The smallest half extent sets the margin once it is under 0.16: at 0.1 the margin is
      // 0.025, so it cannot use up the box.
      box->setMargin(std::min(kBoxMargin, half[half.minAxis()] * 0.25f));
      return box;
    }
    case ColliderShape::Kind::Sphere: {
      // A Bullet sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1,
      // 3, 2) becomes 1.5.
      const float largest = std::max({scale.x, scale.y, scale.z});
      return std::make_unique<btSphereShape>(std::max(std::abs(s.radius) * largest, kMinExtent));
    }
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.direction, 0, 2);
      // The two axes across the capsule; the modulo wraps round, so for axis 2 they are 0 and 1.
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const btScalar radius = std::max(std::abs(s.radius) * across, kMinExtent);
      const btScalar height = std::abs(s.height) * scale[axis];
      // Bullet wants the length between the cap centres, not the full height. Height 2 and radius
      // 0.5, scaled by 2 along the axis, give 4 - 1 = 3. A capsule shorter than its diameter gets
      // 0 and acts as a sphere.
      const btScalar cylinder = std::max<btScalar>(height - 2 * radius, 0);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    case ColliderShape::Kind::Heightfield:
      return s.heightfield ? MakeHeightfieldShape(*s.heightfield, s.size.x, key.scale) : nullptr;
    case ColliderShape::Kind::TriangleMesh:
    case ColliderShape::Kind::ConvexMesh:
      break;
  }

  const Mesh* mesh = s.mesh;
  const std::string& owner = rec.collider->object().name();
  if (!mesh) return nullptr;
  std::string error;
  if (!mesh->Validate(error)) {
    log_.Warning(fmt::format("mesh collider on '{}': mesh '{}' is unusable: {}", owner,
                             mesh->name(), error));
    return nullptr;
  }
  if (s.kind == ColliderShape::Kind::ConvexMesh) {
    if (mesh->positions.empty()) return nullptr;
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update, which would otherwise run for every point;
    // recalcLocalAabb then does it once.
    for (const Vec3& p : mesh->positions) hull->addPoint(ToBt(p * key.scale), false);
    hull->recalcLocalAabb();
    hull->setMargin(kHullMargin);
    return hull;
  }
  if (mesh->triangleCount() == 0) return nullptr;
  // Bullet reads the triangles from our own copy, scaled (mirroring flips no collision: Bullet's
  // triangles have two sides).
  rec.meshVertices.clear();
  rec.meshVertices.reserve(mesh->positions.size() * 3);
  for (const Vec3& p : mesh->positions) {
    const Vec3 v = p * key.scale;
    rec.meshVertices.insert(rec.meshVertices.end(), {v.x, v.y, v.z});
  }
  rec.meshIndices.assign(mesh->indices.begin(), mesh->indices.end());
  // Bullet keeps pointers into these two vectors and does not copy them. They must stay unchanged
  // in the record for as long as the shape is in use.
  rec.meshArray = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(mesh->triangleCount()), rec.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(mesh->positions.size()), rec.meshVertices.data(),
      3 * static_cast<int>(sizeof(btScalar)));
  // The shape in turn refers to meshArray, so the record must outlive it. The two flags ask for
  // compressed bounds and for the search tree to be built now.
  return std::make_unique<btBvhTriangleMeshShape>(rec.meshArray.get(), true, true);
}

// The point is taken into the shape's own space, where the tests need no rotation. A point exactly
// on the surface counts as inside.
bool ShapeContains(const btCollisionShape& shape, const btTransform& placement,
                   const btVector3& point) {
  const btVector3 local = placement.invXform(point);
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      return std::abs(local.x()) <= half.x() && std::abs(local.y()) <= half.y() &&
             std::abs(local.z()) <= half.z();
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return local.length() <= static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int axis = capsule.getUpAxis();
      btVector3 offset = local;  // from the nearest point of the core segment
      // Only the part beyond the core segment is left along the axis. With a half height of 1 and
      // radius 0.5, a point at 1.3 along and 0.2 across has an offset of 0.3 and 0.2, length about
      // 0.36, so it is inside.
      offset[axis] = local[axis] - std::clamp(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
      return offset.length() <= capsule.getRadius();
    }
    default:
      return false;
  }
}

}  // namespace engine::physics_detail
