// Continuous collision for fast bodies: a body that crossed more than its sweep threshold in one
// step is swept along that step's path with its own shapes, and put back where the first shape
// meets something solid. It is left just inside that surface, so that the next step's contact
// stops it and reports the collision with the speed it came at.

#include <algorithm>

#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics_detail {

namespace {

// How far past the first touch a swept body is left: enough that the next narrow phase finds
// the contact, far too little to matter to the solver.
constexpr btScalar kSweepOverlap = 0.01f;

// The first solid surface along one shape's path. Skips the body itself, triggers, whatever its
// filter does not meet, surfaces it moves away from or along, and objects it already touches
// (the solver holds those).
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btRigidBody& self, btOverlappingPairCache& pairs, const btVector3& from,
                const btVector3& to)
      : ClosestConvexResultCallback(from, to), self(self), pairs(pairs), motion(to - from) {
    m_collisionFilterGroup = self.getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = self.getBroadphaseHandle()->m_collisionFilterMask;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == &self) return false;
    if (proxy->m_collisionFilterGroup & kTriggerGroup) return false;
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!other->hasContactResponse()) return false;
    if (btBroadphasePair* pair = pairs.findPair(const_cast<btBroadphaseProxy*>(self.getBroadphaseHandle()), proxy)) {
      if (pair->m_algorithm) {
        btManifoldArray manifolds;
        pair->m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) {
          if (manifolds[i]->getNumContacts() > 0) return false;
        }
      }
    }
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                            r.m_hitNormalLocal;
    if (n.dot(motion) >= 0) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }

  const btRigidBody& self;
  btOverlappingPairCache& pairs;
  btVector3 motion;
};

}  // namespace

void BulletWorld::SweepFastBodies() {
  btOverlappingPairCache& pairs = *broadphase_.getOverlappingPairCache();
  for (auto& b : bodies_) {
    BodyRecord& rec = *b;
    if (!rec.inWorld || rec.sweepThreshold <= 0 || rec.rigidbody->isKinematic) continue;
    btRigidBody& body = *rec.body;
    const btTransform end = body.getWorldTransform();
    const btVector3 start = rec.poseBeforeStep.getOrigin();
    const btVector3 motion = end.getOrigin() - start;
    if (motion.length2() <= rec.sweepThreshold * rec.sweepThreshold) continue;

    // The body ends the step at its new rotation: sweep that attitude along the straight path.
    const btTransform from(end.getBasis(), start);
    btScalar first = 1;
    btVector3 normal(0, 0, 0);
    const btCompoundShape& compound = *rec.compound;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      const btCollisionShape* shape = compound.getChildShape(i);
      const btTransform& local = compound.getChildTransform(i);
      btSphereShape standIn(0);
      const btConvexShape* convex = nullptr;
      if (shape->isConvex()) {
        convex = static_cast<const btConvexShape*>(shape);
      } else {
        // A concave child sweeps as the sphere it surely holds.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        standIn.setUnscaledRadius(std::max<btScalar>(half[half.minAxis()], 0.01f));
        convex = &standIn;
      }
      const btTransform childFrom = from * local;
      const btTransform childTo = end * local;
      SweepCallback callback(body, pairs, childFrom.getOrigin(), childTo.getOrigin());
      world_.convexSweepTest(convex, childFrom, childTo, callback, 0);
      if (callback.hasHit() && callback.m_closestHitFraction < first) {
        first = callback.m_closestHitFraction;
        normal = callback.m_hitNormalWorld;
      }
    }
    if (first >= 1) continue;
    if (normal.length2() > 0) normal.normalize();
    btTransform stopped = end;
    stopped.setOrigin(start + motion * first - normal * kSweepOverlap);
    body.setWorldTransform(stopped);
    body.setInterpolationWorldTransform(stopped);
    world_.updateSingleAabb(&body);
  }
}

}  // namespace engine::physics_detail
