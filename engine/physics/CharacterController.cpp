/*
 * Describes the controller as a capsule and routes Move to the Bullet world that holds its record.
 * Without a record the motion is applied whole, with no collision.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine {

ColliderShape CharacterController::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = radius;
  s.height = height;
  // Axis 1 is y, which keeps the capsule upright in its object's frame.
  s.direction = 1;
  return s;
}

MoveResult CharacterController::Move(Vec3 motion) {
  if (physics_detail::ColliderRecord* rec = physics_detail::BulletWorld::RecordOf(*this)) {
    return rec->world->Move(*this, motion);
  }
  // No simulation: it goes where it is told.
  transform().SetPosition(transform().position() + motion);
  // Keeps lastMotion() and isGrounded() in line with this move; otherwise a grounded state from an
  // earlier simulated move would linger.
  lastMotion_ = motion;
  grounded_ = false;
  MoveResult result;
  result.moved = motion;
  return result;
}

// Not registered as a Collider: a controller is never a trigger.
REGISTER_COMPONENT(CharacterController)
    .Setting("center", &CharacterController::center)
    .Setting("radius", &CharacterController::radius)
    .Setting("height", &CharacterController::height)
    .Setting("stepOffset", &CharacterController::stepOffset)
    .Setting("slopeLimit", &CharacterController::slopeLimit)
    .Setting("skinWidth", &CharacterController::skinWidth);

}  // namespace engine
