/*
 * Ties a collider's life to the physics world: enabling adds it, while disabling, destroying or
 * deleting it removes it through `record_`. A null record means there is nothing to remove or
 * mark, so a setting written before then only stores its value.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine {

void NoteColliderSettingChanged(Collider& owner) {
  // isTrigger may change its role, so its body is resolved again too.
  if (owner.record_) owner.record_->world->Moved(*owner.record_, true);
}

Collider::~Collider() {
  if (record_) record_->world->Remove(*this);
}

// Searches from the collider's own object upwards, so the nearest usable body wins. A body that is
// disabled or about to be destroyed is passed over, and the search goes on to the ancestors.
Rigidbody* Collider::attachedRigidbody() const {
  for (const SceneObject* o = &object(); o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* body = dynamic_cast<Rigidbody*>(c.get());
      if (body && body->isActiveAndEnabled() && !body->destroyPending()) return body;
    }
  }
  return nullptr;
}

void Collider::OnEnable() {
  if (physics_detail::BulletWorld* world = physics_detail::BackendOf(*this)) world->Add(*this);
}

void Collider::OnDisable() {
  if (record_) record_->world->Remove(*this);
}

void Collider::OnDestroy() {
  if (record_) record_->world->Remove(*this);
}

SceneObject& Collision::object() const { return collider->object(); }

Rigidbody* Collision::rigidbody() const { return collider->attachedRigidbody(); }

REGISTER_COMPONENT(Collider)
    .Setting("isTrigger", &Collider::isTrigger)
    .Setting("center", &Collider::center);

}  // namespace engine
