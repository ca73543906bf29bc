#pragma once
// Physics as the frame loop sees it: one fixed step at a time, then the contacts of that step
// handed to the components concerned. The rigid-body backend implements it.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"

namespace engine {

class SceneObject;
class World;

class PhysicsSystem {
 public:
  virtual ~PhysicsSystem() = default;
  // Game code changed transforms since the last step: bring bodies to them.
  virtual void SyncFromTransforms(World& world) = 0;
  virtual void Step(float seconds) = 0;
  // Calls OnTriggerEnter / OnTriggerExit / OnCollisionEnter for this step's contacts.
  virtual void DispatchContacts(World& world) = 0;
  // Where to draw an object that a moving body carries: `alpha` (0 to 1) of the way from its
  // previous to its last simulated pose. False for objects without such a body; game logic
  // always sees the simulated pose itself.
  virtual bool RenderPose(const SceneObject& object, double alpha, Vec3& position,
                          Quat& rotation) const {
    (void)object, (void)alpha, (void)position, (void)rotation;
    return false;
  }
};

// What tools read of any physics body (the runner prints its velocity).
class PhysicsBody : public Component {
 public:
  virtual Vec3 velocity() const = 0;
};

}  // namespace engine
