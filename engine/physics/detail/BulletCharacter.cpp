// Character controllers: an upright capsule swept through the world in three passes (up by the
// step height, across with sliding, down again onto the ground), after pushing it out of
// anything it was left inside.

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics_detail {

namespace {

// Sweeps allowed per move across; motion still left after the last one is dropped.
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
// Overlaps shallower than this are left alone.
constexpr btScalar kPenetrationSlop = 1e-3f;

// Leaves out the capsule itself, which would otherwise block its own sweep, and triggers, which a
// controller walks through.
bool Blocks(const btBroadphaseProxy* proxy, const btCollisionObject* self) {
  return proxy->m_clientObject != self && !(proxy->m_collisionFilterGroup & kTriggerGroup);
}

}  // namespace

// Changes only the origin and keeps the rotation. The box is refreshed so that other queries find
// the object at its new place.
void BulletWorld::PlaceObject(ColliderRecord& rec, const btVector3& origin) {
  btTransform pose = rec.object->getWorldTransform();
  pose.setOrigin(origin);
  rec.object->setWorldTransform(pose);
  world_.updateSingleAabb(rec.object.get());
}

// Sweeps the capsule unrotated from `from` to `to`; the hit's fraction is the share of that path
// covered before contact. A path shorter than about 1e-6 counts as free.
BulletWorld::SweepHit BulletWorld::Sweep(const ColliderRecord& rec, const btVector3& from,
                                         const btVector3& to) const {
  SweepHit out;
  const btVector3 delta = to - from;
  if (delta.length2() < 1e-12f) return out;
  struct Callback : btCollisionWorld::ClosestConvexResultCallback {
    Callback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
    const btCollisionObject* self = nullptr;
    btVector3 direction{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(proxy, self); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
      const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                              r.m_hitNormalLocal;
      // Skips the hit without recording it. Otherwise a capsule touching a wall could not walk
      // away from it or along it.
      if (n.dot(direction) >= 0) return 1;  // moving away from it
      return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
  } callback(from, to);
  callback.self = rec.object.get();
  callback.direction = delta;
  world_.convexSweepTest(static_cast<const btConvexShape*>(rec.shape.get()),
                         btTransform(btQuaternion::getIdentity(), from),
                         btTransform(btQuaternion::getIdentity(), to), callback);
  if (!callback.hasHit()) return out;
  out.hit = true;
  out.fraction = callback.m_closestHitFraction;
  out.normal = callback.m_hitNormalWorld;
  if (out.normal.length2() > 0) out.normal.normalize();
  out.point = callback.m_hitPointWorld;
  return out;
}

btVector3 BulletWorld::Recover(ColliderRecord& rec, btVector3 position) {
  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    btScalar deepest = 0;
    btVector3 away{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(proxy, self); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      // Distances are negative in an overlap and `deepest` starts at 0, so mere proximity is
      // ignored.
      if (cp.getDistance() >= deepest) return 0;
      deepest = cp.getDistance();
      // Bullet's normal points from B to A.
      away = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      return 0;
    }
  };
  const btScalar skin = std::max(static_cast<CharacterController*>(rec.collider)->skinWidth, 1e-4f);
  for (int i = 0; i < kRecoverIterations; ++i) {
    PlaceObject(rec, position);
    Callback callback;
    callback.self = rec.object.get();
    world_.contactTest(rec.object.get(), callback);
    if (callback.deepest > -kPenetrationSlop) break;
    position += callback.away * (skin - callback.deepest);
  }
  return position;
}

// Stops a skin short of a ceiling: wanting 0.3 and hitting at half way with a skin of 0.01 rises
// 0.14. The clamp keeps a gap smaller than the skin from turning into a move down.
btScalar BulletWorld::MoveUp(const ColliderRecord& rec, btVector3& position, btScalar want, btScalar skin) const {
  const btVector3 up(0, 1, 0);
  const SweepHit hit = Sweep(rec, position, position + up * want);
  const btScalar moved = hit.hit ? std::max<btScalar>(hit.fraction * want - skin, 0) : want;
  position += up * moved;
  return moved;
}

// Sweeps, stops a skin short of what it hits, and slides the rest along the surface. Returns true
// if anything was met, even when the slide went on past it.
bool BulletWorld::MoveAcross(const ColliderRecord& rec, btVector3& position, const btVector3& across, btScalar skin,
                             btScalar cosLimit) const {
  bool met = false;
  btVector3 remaining = across;
  for (int i = 0; i < kSlideIterations && remaining.length2() > 1e-12f; ++i) {
    const SweepHit hit = Sweep(rec, position, position + remaining);
    if (!hit.hit) {
      position += remaining;
      break;
    }
    met = true;
    const btScalar length = remaining.length();
    const btScalar travel = std::max<btScalar>(hit.fraction * length - skin, 0);
    position += remaining * (travel / length);
    btVector3 normal = hit.normal;
    // A surface too steep to walk is treated as an upright wall, so sliding cannot climb it; a
    // walkable one keeps its tilt and leads the motion up the slope. A normal with no sideways
    // part gives no wall to slide along.
    if (normal.y() < cosLimit) {
      normal.setY(0);
      if (normal.length2() < 1e-8f) break;
      normal.normalize();
    }
    const btVector3 left = remaining * (1 - travel / length);
    // Takes out the part of the motion that goes into the surface: (1, 0, 1) left against a normal
    // of (-1, 0, 0) becomes (0, 0, 1).
    remaining = left - normal * left.dot(normal);
    if (remaining.dot(across) <= 0) break;  // pushed back: a corner
  }
  return met;
}

MoveResult BulletWorld::Move(CharacterController& controller, Vec3 motion) {
  if (structureDirty_) Sync();
  Transform& transform = controller.transform();
  ColliderRecord* rec = controller.record_;
  // With no collision object in the world there is nothing to sweep: the whole motion is applied
  // and the controller counts as off the ground.
  if (!rec || !rec->object || !rec->inWorld || !rec->shape) {
    transform.SetPosition(transform.position() + motion);
    controller.lastMotion_ = motion;
    controller.grounded_ = false;
    MoveResult result;
    result.moved = motion;
    return result;
  }
  PlaceCollider(*rec);  // where game code last put it
  const btVector3 start = rec->object->getWorldTransform().getOrigin();
  const btScalar skin = std::max(controller.skinWidth, 1e-4f);
  const btScalar cosLimit = std::cos(glm::radians(std::clamp(controller.slopeLimit, 0.0f, 90.0f)));
  const btVector3 up(0, 1, 0);
  const bool wasGrounded = controller.grounded_;
  const btScalar rise = std::max(motion.y, 0.0f);
  const btScalar fall = std::max(-motion.y, 0.0f);
  const btVector3 across(motion.x, 0, motion.z);
  const bool walking = across.length2() > 1e-12f;
  const btVector3 recovered = Recover(*rec, start);

  struct Attempt {
    btVector3 position;
    MoveResult result;
    bool grounded = false;
    bool tooHigh = false;  // stepped onto the edge of something taller than a step
  };
  const auto& capsule = static_cast<const btCapsuleShape&>(*rec->shape);
  // Height of the capsule's lowest point before the move, from which the height of a step is
  // measured.
  const btScalar feet = recovered.y() - capsule.getHalfHeight() - capsule.getRadius();
  // Works on a copy of the recovered position and leaves the object alone, so it can run a second
  // time from the same start.
  auto attempt = [&](btScalar stepOffset) {
    Attempt a{recovered, {}, false, false};
    const bool stepping = walking && stepOffset > 0;
    btVector3& position = a.position;
    // 1. Up: the motion's own rise, then the step height so that low obstacles pass beneath.
    btScalar stepped = 0;
    if (const btScalar want = rise + (walking ? stepOffset : 0); want > 0) {
      const btScalar moved = MoveUp(*rec, position, want, skin);
      // Only the lift beyond the motion's own rise is taken back later. With no rise and a 0.3
      // step blocked at 0.2, the drop is 0.2.
      stepped = std::max<btScalar>(moved - rise, 0);
      // A ceiling that only cuts the step short is not a bumped head.
      a.result.above = moved < rise;
    }
    // 2. Across.
    if (walking) a.result.sides = MoveAcross(*rec, position, across, skin, cosLimit);
    // 3. Down: the step back, the motion's fall, and, walking on from the ground, as far as the
    // step height again so that it follows the ground down a slope.
    const btScalar drop = stepped + fall;
    const btScalar snap = wasGrounded && motion.y <= 0 ? std::max(controller.stepOffset, 0.0f) : 0;
    // With a 0.3 step fully climbed on level ground, drop and snap are 0.3 each, so ground is
    // sought 0.6 down. When there is no snap, two skins still reach the ground that the capsule
    // hovers one skin above.
    const btScalar probe = drop + std::max(snap, 2 * skin);
    const SweepHit hit = Sweep(*rec, position, position - up * probe);
    const btScalar distance = hit.fraction * probe;
    const bool walkable = hit.hit && hit.normal.y() >= cosLimit;
    // Walkable ground within the probe is stood on; anything else only within the motion.
    if (hit.hit && (walkable || distance <= drop + skin)) {
      position -= up * std::max<btScalar>(distance - skin, 0);
      a.result.below = true;
      a.grounded = walkable;
      // The round bottom can catch an edge above the step height: with a 0.3 step and 0.01 skin, a
      // contact 0.35 above the feet is too high.
      a.tooHigh = stepping && hit.point.y() - feet > stepOffset + skin;
    } else {
      position -= up * drop;
    }
    return a;
  };

  Attempt done = attempt(std::max(controller.stepOffset, 0.0f));
  // Stepped up onto the edge of something too tall: walk again without the step.
  if (done.tooHigh) done = attempt(0.0f);

  PlaceObject(*rec, done.position);
  // Measured from before the recovery, so being pushed out of an overlap counts as movement. It is
  // added as a difference because the capsule's centre may be offset from the object's position.
  const Vec3 moved = ToVec(done.position - start);
  transform.SetPosition(transform.position() + moved);
  rec->poseStamp = ChainStamp(controller.object());
  controller.grounded_ = done.grounded;
  controller.lastMotion_ = moved;
  done.result.moved = moved;
  return done.result;
}

}  // namespace engine::physics_detail
