// Ray casts. Each collider along the ray is tested on its own (a body's children may lie on
// different layers), over the stretch of the ray inside the collider's bounds: an unlimited ray
// is as exact as a short one.

#include <algorithm>
#include <cmath>
#include <functional>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics_detail {

namespace {

// An unlimited ray stops here; distances are measured from its true origin all the same.
constexpr float kLongestRay = 1e6f;
// Slack around a collider's bounds when cutting the ray to them.
constexpr btScalar kBoundsSlack = 0.01f;

// The stretch [enter, leave] of the ray inside the box, clipped to [0, length].
bool ClipToBounds(const btVector3& origin, const btVector3& direction, btScalar length,
                  const btVector3& lo, const btVector3& hi, btScalar& enter, btScalar& leave) {
  // Each axis gives the interval in which the ray is between the box's two planes, and the ray is
  // inside where all of them overlap. From x = -5 along +x with the box from -1 to 1, enter is 4
  // and leave is 6. Starting at 0 rejects boxes wholly behind the origin, whose leave is negative.
  enter = 0;
  leave = length;
  for (int axis = 0; axis < 3; ++axis) {
    const btScalar d = direction[axis];
    // A ray parallel to these planes is between them all the way or not at all, and dividing by d
    // would blow up.
    if (std::abs(d) < 1e-12f) {
      if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return false;
      continue;
    }
    btScalar t0 = (lo[axis] - origin[axis]) / d;
    btScalar t1 = (hi[axis] - origin[axis]) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

// Where a ray from outside enters a box (Bullet's own test rounds a box's edges by its margin).
bool RayIntoBox(const btBoxShape& box, const btTransform& placement, const btVector3& origin,
                const btVector3& direction, btScalar length, btScalar& distance, btVector3& normal) {
  const btVector3 half = box.getHalfExtentsWithMargin();
  // In the box's own frame its faces lie on the axes, so the same interval test works for a turned
  // box. The transpose serves as the inverse because the basis is a pure rotation.
  const btVector3 from = placement.invXform(origin);
  const btVector3 along = placement.getBasis().transpose() * direction;
  btScalar enter = 0, leave = length;
  int enterAxis = -1;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(along[axis]) < 1e-12f) {
      if (std::abs(from[axis]) > half[axis]) return false;
      continue;
    }
    btScalar t0 = (-half[axis] - from[axis]) / along[axis];
    btScalar t1 = (half[axis] - from[axis]) / along[axis];
    if (t0 > t1) std::swap(t0, t1);
    // Strictly greater than the initial 0: an origin inside the box or on the face it enters by
    // records no axis and so counts as no hit.
    if (t0 > enter) {
      enter = t0;
      enterAxis = axis;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (enterAxis < 0) return false;  // starts inside
  btVector3 local(0, 0, 0);
  // The face entered looks back against the ray: travelling along local +x, it goes in through the
  // -x face.
  local[enterAxis] = along[enterAxis] > 0 ? -1 : 1;
  normal = placement.getBasis() * local;
  distance = enter;
  return true;
}

// Where a ray, already clipped to [enter, leave] by the shape's bounds, first meets the shape:
// boxes exactly, other shapes through Bullet's single-object ray test. False for a miss.
bool RayMeetsShape(const btCollisionShape& shape, const btCollisionObject* object, const btTransform& placement,
                   const btVector3& origin, const btVector3& direction, btScalar length, btScalar enter,
                   btScalar leave, btScalar& distance, btVector3& normal) {
  if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    return RayIntoBox(static_cast<const btBoxShape&>(shape), placement, origin, direction, length, distance,
                      normal);
  }
  const btVector3 from = origin + direction * enter;
  const btVector3 to = origin + direction * leave;
  if ((to - from).length2() <= 0) return false;
  btCollisionWorld::ClosestRayResultCallback result(from, to);
  // Bullet's default ray test against convex shapes misses some of them.
  result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to),
                                  const_cast<btCollisionObject*>(object), const_cast<btCollisionShape*>(&shape),
                                  placement, result);
  if (!result.hasHit()) return false;
  distance = enter + result.m_closestHitFraction * (leave - enter);
  normal = result.m_hitNormalWorld;
  return true;
}

// Calls `visit` for every object whose broad-phase bounds the ray crosses within `length`.
void WalkAlongRay(btBroadphaseInterface& broadphase, const btVector3& origin, const btVector3& direction,
                  btScalar length, const std::function<void(const btCollisionObject*)>& visit) {
  struct Visitor : btBroadphaseRayCallback {
    const std::function<void(const btCollisionObject*)>* visit = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      (*visit)(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  } visitor;
  visitor.visit = &visit;
  // What the broad phase needs to walk its trees along the ray.
  for (int axis = 0; axis < 3; ++axis) {
    visitor.m_rayDirectionInverse[axis] = direction[axis] == 0 ? BT_LARGE_FLOAT : btScalar(1) / direction[axis];
    visitor.m_signs[axis] = visitor.m_rayDirectionInverse[axis] < 0;
  }
  visitor.m_lambda_max = length;
  broadphase.rayTest(origin, origin + direction * length, visitor);
}

}  // namespace

std::vector<RaycastHit> BulletWorld::Cast(const RayQuery& query, bool all) {
  Sync();
  std::vector<RaycastHit> hits;
  const float directionLength = glm::length(query.direction);
  if (!(directionLength > 0.0f) || !std::isfinite(directionLength)) return hits;
  if (std::isnan(query.maxDistance) || query.maxDistance < 0.0f) return hits;
  const float length = std::min(query.maxDistance, kLongestRay);
  const btVector3 origin = ToBt(query.origin);
  const btVector3 direction = ToBt(query.direction / directionLength);
  const bool withTriggers = query.triggers == TriggerHits::Hit ||
                            (query.triggers == TriggerHits::ProjectSetting && settings_.queriesHitTriggers);

  struct Candidate {
    std::uint64_t id;
    RaycastHit hit;
  };
  std::vector<Candidate> found;
  btScalar nearest = length;

  auto testCollider = [&](ColliderRecord& rec, const btCollisionObject* object,
                          const btTransform& placement) {
    if (!rec.shape) return;
    if (!(query.layerMask & LayerBit(rec.collider->object().layer()))) return;
    if (rec.role == Role::Trigger && !withTriggers) return;
    btVector3 lo, hi;
    rec.shape->getAabb(placement, lo, hi);
    const btVector3 slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    btScalar enter = 0, leave = 0;
    if (!ClipToBounds(origin, direction, length, lo - slack, hi + slack, enter, leave)) return;
    if (!all && enter > nearest) return;
    if (ShapeContains(*rec.shape, placement, origin)) return;  // rays leave what they start in
    btScalar distance = 0;
    btVector3 normal(0, 0, 0);
    if (!RayMeetsShape(*rec.shape, object, placement, origin, direction, length, enter, leave, distance, normal)) {
      return;
    }
    if (!all && distance >= nearest && !found.empty()) return;
    RaycastHit hit;
    hit.distance = static_cast<float>(distance);
    hit.point = query.origin + query.direction / directionLength * hit.distance;
    if (normal.length2() > 0) normal.normalize();
    hit.normal = ToVec(normal);
    hit.collider = rec.collider;
    if (!all) {
      nearest = distance;
      found.clear();
    }
    found.push_back({rec.id, hit});
  };

  WalkAlongRay(broadphase_, origin, direction, length, [&](const btCollisionObject* object) {
    if (object->getUserIndex() == kColliderObject) {
      auto* rec = static_cast<ColliderRecord*>(object->getUserPointer());
      testCollider(*rec, object, object->getWorldTransform());
    } else if (object->getUserIndex() == kBodyObject) {
      const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
      for (ColliderRecord* child : body->children) {
        testCollider(*child, object, object->getWorldTransform() * child->local);
      }
    }
  });

  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return a.hit.distance != b.hit.distance ? a.hit.distance < b.hit.distance : a.id < b.id;
  });
  for (const Candidate& c : found) hits.push_back(c.hit);
  if (!all && hits.size() > 1) hits.resize(1);
  return hits;
}

}  // namespace engine::physics_detail
