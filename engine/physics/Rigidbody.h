#pragma once
// A body the simulation moves: by its velocity, gravity and forces (dynamic), or only where game
// code puts it (kinematic: MovePosition / MoveRotation, or its transform). Its colliders are
// those on its object and on descendants that have no body of their own.
//
// Game code may also write the object's transform at any time: the next step starts from it.
// Velocity and forces set during OnPhysicsStep act in that same step.

#include "engine/core/Maths.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace physics_detail {
struct BodyRecord;
class BulletWorld;
}  // namespace physics_detail

enum class ForceMode {
  Force,           // newtons, over the next step
  Impulse,         // newton-seconds, at once
  VelocityChange,  // metres per second, at once, whatever the mass
  Acceleration,    // metres per second squared, over the next step, whatever the mass
};

class Rigidbody final : public PhysicsBody {
 public:
  ~Rigidbody() override;

  // --- Settings (read again before every step) -----------------------------------------------
  float mass = 1.0f;
  float drag = 0.0f;          // per second: velocity shrinks by 1 / (1 + drag * dt) each step
  float angularDrag = 0.05f;  // the same for the angular velocity
  bool useGravity = true;
  bool isKinematic = false;
  // Constraints on world axes. A body with all rotation frozen is only turned by game code.
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
  bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
  bool continuousCollision = false;  // swept tests so fast bodies do not tunnel
  bool interpolate = true;           // drawn between steps (dynamic bodies only)

  // --- Motion --------------------------------------------------------------------------------
  Vec3 velocity() const override;
  void SetVelocity(Vec3 velocity);
  // Radians per second about world axes.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 angularVelocity);
  void SetUseGravity(bool on);
  void SetKinematic(bool kinematic);
  void FreezeRotation(bool frozen);

  // World frame.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  // Body frame (the object's current rotation).
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  // Kinematic bodies: reach this pose by the end of the next step, pushing dynamic bodies on the
  // way. A dynamic body is simply put there.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class physics_detail::BulletWorld;
  physics_detail::BodyRecord* record_ = nullptr;
  // Without a simulation (or before it has the body), what game code asked for.
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
};

}  // namespace engine
