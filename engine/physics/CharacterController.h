#pragma once
// An upright capsule that game code walks around: Move slides it along walls, stops it at them,
// climbs steps up to `stepOffset` and slopes up to `slopeLimit`, and keeps it on the ground when
// walking down gentle slopes. It is moved only by Move (or by its transform); gravity is the
// caller's to add. Moving bodies collide with it, and triggers report it like any collider.

#include "engine/physics/Collider.h"

namespace engine {

struct MoveResult {
  Vec3 moved{0.0f};     // how far the object actually went
  bool sides = false;   // touched something on the way
  bool above = false;   // bumped its head
  bool below = false;   // stands on something (walkable or not)
};

class CharacterController final : public Collider {
 public:
  // Settings (center comes from Collider).
  float radius = 0.5f;
  float height = 2.0f;       // end to end, caps included
  float stepOffset = 0.3f;   // tallest step it walks onto
  float slopeLimit = 45.0f;  // steepest slope it walks up, degrees
  float skinWidth = 0.01f;   // gap kept from what it touches

  MoveResult Move(Vec3 motion);
  // Standing on walkable ground after the last move.
  bool isGrounded() const { return grounded_; }
  // The last move's displacement.
  Vec3 lastMotion() const { return lastMotion_; }

  ColliderShape shape() const override;

 private:
  friend class physics_detail::BulletWorld;
  bool grounded_ = false;
  Vec3 lastMotion_{0.0f};
};

}  // namespace engine
