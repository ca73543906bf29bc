// One simulation step: drag and kinematic moves before it, simulated poses written back after
// it, then this step's contacts found and queued (ContactTracker.cpp).

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics_detail {


// A pending structure change is synced even when the step itself is refused. After that the order
// matters: fast bodies are pulled back before their poses are written, and the triggers they carry
// are moved before overlaps are collected.
void BulletWorld::Step(float seconds) {
  if (structureDirty_) Sync();
  // Written as a negated test so that NaN is refused along with zero and negative lengths.
  if (!(seconds > 0.0f)) return;
  PrepareBodies(seconds);
  world_.stepSimulation(seconds, 0);  // exactly one step of that length
  SweepFastBodies();
  WriteBack();
  FollowBodies();
  world_.updateAabbs();
  contacts_.CollectCollisions();
  contacts_.CollectTriggerOverlaps();
}

void BulletWorld::PrepareBodies(float seconds) {
  for (auto& b : bodies_) {
    BodyRecord& rec = *b;
    const Rigidbody& r = *rec.rigidbody;
    btRigidBody& body = *rec.body;
    // Taken before drag, and also for bodies that are out of the world.
    rec.velocityBeforeStep = body.getLinearVelocity();
    if (!rec.inWorld) continue;
    if (r.isKinematic) {
      if (rec.movePosition || rec.moveRotation) {
        btTransform target = body.getWorldTransform();
        if (rec.movePosition) target.setOrigin(ToBt(*rec.movePosition));
        if (rec.moveRotation) target.setRotation(ToBt(glm::normalize(*rec.moveRotation)));
        body.setWorldTransform(target);  // the step gives it the velocity to get there
        // These flags tell WriteBack which half of the pose was asked for, so a position-only move
        // leaves the transform's rotation untouched.
        rec.movedPosition = rec.movePosition.has_value();
        rec.movedRotation = rec.moveRotation.has_value();
      }
    } else {
      if (rec.movePosition || rec.moveRotation) {
        btTransform target = body.getWorldTransform();
        if (rec.movePosition) target.setOrigin(ToBt(*rec.movePosition));
        if (rec.moveRotation) target.setRotation(ToBt(glm::normalize(*rec.moveRotation)));
        body.setWorldTransform(target);
        body.setInterpolationWorldTransform(target);
        body.activate(true);
      }
      if (body.isActive()) {
        // Dividing never reverses the velocity, however large the drag: 10 with drag 2 over 0.02 s
        // becomes 10 / 1.04, about 9.6.
        if (r.drag > 0.0f) body.setLinearVelocity(body.getLinearVelocity() / (1.0f + r.drag * seconds));
        // The angular factor is 0 on frozen axes, so any spin set about them is dropped here.
        btVector3 spin = body.getAngularVelocity() * body.getAngularFactor();
        if (r.angularDrag > 0.0f) spin /= (1.0f + r.angularDrag * seconds);
        body.setAngularVelocity(spin);
      }
    }
    rec.movePosition.reset();
    rec.moveRotation.reset();
    // Taken after the requested moves, so SweepFastBodies measures only the motion of the step and
    // not the jump of a requested move.
    rec.poseBeforeStep = body.getWorldTransform();
  }
}

void BulletWorld::WriteBack() {
  for (auto& b : bodies_) {
    BodyRecord& rec = *b;
    if (!rec.inWorld) continue;
    const btRigidBody& body = *rec.body;
    Transform& transform = rec.rigidbody->transform();
    const btTransform& pose = body.getWorldTransform();
    const Vec3 position = ToVec(pose.getOrigin());
    const Quat rotation = ToQuat(pose.getRotation());
    if (rec.rigidbody->isKinematic) {
      if (rec.movedPosition) transform.SetPosition(position);
      if (rec.movedRotation) transform.SetRotation(rotation);
      rec.movedPosition = rec.movedRotation = false;
    } else if (body.isActive()) {
      transform.SetPosition(position);
      // A body that cannot turn keeps exactly the rotation game code gave it.
      if (!body.getAngularFactor().fuzzyZero()) transform.SetRotation(rotation);
    }
    // Stamped after the writes above, so SyncBody does not mistake them for a move by game code.
    // The pose history below advances for sleeping bodies too, which lets their interpolation
    // settle.
    rec.writtenStamp = ChainStamp(rec.rigidbody->object());
    rec.previousPosition = rec.lastPosition;
    rec.previousRotation = rec.lastRotation;
    rec.lastPosition = transform.position();
    rec.lastRotation = transform.rotation();
    rec.hasPoses = true;
  }
}

// Carried triggers are separate objects outside the body's compound, so the simulation does not
// move them; each is put at the body's new pose times its stored offset.
void BulletWorld::FollowBodies() {
  for (auto& b : bodies_) {
    for (ColliderRecord* trigger : b->triggers) {
      if (!trigger->object || !trigger->inWorld) continue;
      trigger->object->setWorldTransform(b->body->getWorldTransform() * trigger->local);
      world_.updateSingleAabb(trigger->object.get());
    }
  }
}

// False means the caller gets no pose and the outputs are untouched. Otherwise the result lies
// between the last two step poses: x of 2 then 4 at alpha 0.25 gives 2.5.
bool BulletWorld::RenderPose(const SceneObject& object, double alpha, Vec3& position,
                             Quat& rotation) const {
  auto it = bodyByObject_.find(&object);
  if (it == bodyByObject_.end()) return false;
  const BodyRecord& rec = *it->second;
  const Rigidbody& r = *rec.rigidbody;
  if (!rec.hasPoses || !rec.inWorld || r.isKinematic || !r.interpolate) return false;
  // Moved by game code since the step: the transform is the truth.
  if (ChainStamp(object) != rec.writtenStamp) return false;
  const float t = Clamp01(static_cast<float>(alpha));
  position = Lerp(rec.previousPosition, rec.lastPosition, t);
  rotation = Lerp(rec.previousRotation, rec.lastRotation, t);
  return true;
}

}  // namespace engine::physics_detail
