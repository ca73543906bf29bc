/*
 * Forwards a body component's calls to its Bullet body while it has a record in the physics world,
 * and otherwise keeps velocities in its own fields or moves the transform directly. OnEnable asks
 * the world to add the body; disabling, destroying and the destructor take it out through the
 * record. Velocity changes reach the Bullet body at once, forces and torques add up there for the
 * next step, and MovePosition and MoveRotation leave a target pose in the record.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToVec;

namespace {

// The body's inertia about world axes times `acceleration`: the torque that turns it so.
btVector3 TorqueFor(const btRigidBody& body, const btVector3& acceleration) {
  // Bullet gives the inertia as a diagonal in the body's own frame; R * diagonal * R^T takes it to
  // world axes, scaled() multiplying the columns of R. With local inertia (1, 2, 3) and a quarter
  // turn about z, the world diagonal is (2, 1, 3), so an acceleration of (1, 0, 0) needs a torque
  // of (2, 0, 0).
  const btVector3 local = body.getLocalInertia();
  const btMatrix3x3& basis = body.getWorldTransform().getBasis();
  const btMatrix3x3 inertia = basis.scaled(local) * basis.transpose();
  return inertia * acceleration;
}

}  // namespace

Rigidbody::~Rigidbody() {
  if (record_) record_->world->Remove(*this);
}

Vec3 Rigidbody::velocity() const {
  // Steps change Bullet's velocity, so it is the one to report; the field answers only while there
  // is no record.
  return record_ ? ToVec(record_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  velocity_ = velocity;
  if (!record_) return;
  record_->body->setLinearVelocity(ToBt(velocity));
  // Bullet does not move a sleeping body, so a new velocity would have no effect without waking
  // it.
  if (!isKinematic) record_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return record_ ? ToVec(record_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 angularVelocity) {
  angularVelocity_ = angularVelocity;
  if (!record_) return;
  record_->body->setAngularVelocity(ToBt(angularVelocity));
  if (!isKinematic) record_->body->activate(true);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity = on;
  if (record_) record_->world->ApplySettings(*record_);
}

void Rigidbody::SetKinematic(bool kinematic) {
  isKinematic = kinematic;  // the next sync moves it to the other kind
}

void Rigidbody::FreezeRotation(bool frozen) {
  freezeRotationX = freezeRotationY = freezeRotationZ = frozen;
  if (record_) record_->world->ApplySettings(*record_);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  // Keeps the divisions below finite: with a mass of 0, an impulse of 1 gives 10000 metres per
  // second, not infinity.
  const float safeMass = std::max(mass, 1e-4f);
  if (!record_) {
    // Force and Acceleration need a step to act over, so without a body they are dropped; the two
    // instant modes add to the stored velocity.
    if (mode == ForceMode::Impulse) velocity_ += force / safeMass;
    if (mode == ForceMode::VelocityChange) velocity_ += force;
    return;
  }
  if (isKinematic) return;
  btRigidBody& body = *record_->body;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass when it steps, so multiplying here cancels it: 2 m/s² on 3 kg
      // is applied as 6 N.
      body.applyCentralForce(f * safeMass);
      break;
    case ForceMode::Impulse:
      // By this component's mass: the simulation may not have taken a new mass yet.
      body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor() / safeMass);
      break;
    case ForceMode::VelocityChange:
      // setLinearVelocity ignores the linear factor, which applyCentralForce applies by itself, so
      // it is multiplied in here: an axis with factor 0 gains no speed.
      body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
      break;
  }
  body.activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
  // The rotation is read once, at the call; the force does not turn with the body afterwards.
  AddForce(transform().rotation() * force, mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!record_) {
    // Turning a torque impulse into angular velocity takes the inertia, which only the Bullet body
    // has, so just the mode that needs none is kept.
    if (mode == ForceMode::VelocityChange) angularVelocity_ += torque;
    return;
  }
  if (isKinematic) return;
  btRigidBody& body = *record_->body;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(t);
      break;
    case ForceMode::Acceleration:
      body.applyTorque(TorqueFor(body, t));
      break;
    case ForceMode::Impulse:
      // Bullet applies the inverse inertia and the angular factor itself here, unlike the direct
      // velocity write below.
      body.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
      break;
  }
  body.activate(true);
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) {
  AddTorque(transform().rotation() * torque, mode);
}

void Rigidbody::MovePosition(Vec3 position) {
  if (record_) {
    // The transform stays as it is for now, and a second call before the target is used replaces
    // the first.
    record_->movePosition = position;
  } else {
    transform().SetPosition(position);
  }
}

void Rigidbody::MoveRotation(Quat rotation) {
  if (record_) {
    record_->moveRotation = rotation;
  } else {
    transform().SetRotation(rotation);
  }
}

void Rigidbody::Sleep() {
  if (!record_ || isKinematic) return;
  btRigidBody& body = *record_->body;
  // Cleared before sleeping, so that a later wake does not resume the old motion.
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (record_ && !isKinematic) record_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return record_ && record_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::OnEnable() {
  // With no physics backend the component gets no record and goes on working from its own fields.
  if (physics_detail::BulletWorld* world = physics_detail::BackendOf(*this)) world->Add(*this);
}

void Rigidbody::OnDisable() {
  if (record_) record_->world->Remove(*this);
}

void Rigidbody::OnDestroy() {
  if (record_) record_->world->Remove(*this);
}

REGISTER_COMPONENT(Rigidbody)
    .Setting("mass", &Rigidbody::mass)
    .Setting("drag", &Rigidbody::drag)
    .Setting("angularDrag", &Rigidbody::angularDrag)
    .Setting("useGravity", &Rigidbody::useGravity)
    .Setting("isKinematic", &Rigidbody::isKinematic)
    .Setting("freezeRotationX", &Rigidbody::freezeRotationX)
    .Setting("freezeRotationY", &Rigidbody::freezeRotationY)
    .Setting("freezeRotationZ", &Rigidbody::freezeRotationZ)
    .Setting("freezePositionX", &Rigidbody::freezePositionX)
    .Setting("freezePositionY", &Rigidbody::freezePositionY)
    .Setting("freezePositionZ", &Rigidbody::freezePositionZ)
    .Setting("continuousCollision", &Rigidbody::continuousCollision)
    .Setting("interpolate", &Rigidbody::interpolate)
    .Operation("SetUseGravity", &Rigidbody::SetUseGravity)
    .Operation("SetKinematic", &Rigidbody::SetKinematic)
    .Operation("Sleep", &Rigidbody::Sleep)
    .Operation("WakeUp", &Rigidbody::WakeUp);

}  // namespace engine
