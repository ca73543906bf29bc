/*
 * Turns the settings of the three primitive colliders into ColliderShape values and registers the
 * components with those settings by name. Each shape() builds a fresh value from the current
 * fields, applies no scale, and sets just what its kind uses.
 */
#include "engine/physics/PrimitiveColliders.h"

#include "engine/core/Registration.h"

namespace engine {

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.size = size;
  return s;
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.radius = radius;
  return s;
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = radius;
  // End to end: the defaults, height 2 and radius 0.5, leave a straight part of 1.
  s.height = height;
  s.direction = direction;
  return s;
}

REGISTER_COMPONENT(BoxCollider).Base<Collider>().Setting("size", &BoxCollider::size);
REGISTER_COMPONENT(SphereCollider).Base<Collider>().Setting("radius", &SphereCollider::radius);
REGISTER_COMPONENT(CapsuleCollider)
    .Base<Collider>()
    .Setting("radius", &CapsuleCollider::radius)
    .Setting("height", &CapsuleCollider::height)
    .Setting("direction", &CapsuleCollider::direction);

}  // namespace engine
