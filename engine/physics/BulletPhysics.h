#pragma once
// The physics system on Bullet. Bullet's headers stay inside engine/physics: this header and the
// components' headers name none of its types.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

class Log;

namespace physics_detail {
class BulletWorld;
}  // namespace physics_detail

class BulletPhysics final : public PhysicsSystem {
 public:
  explicit BulletPhysics(Log& log, PhysicsSettings settings = {});
  ~BulletPhysics() override;
  BulletPhysics(const BulletPhysics&) = delete;
  BulletPhysics& operator=(const BulletPhysics&) = delete;

  void SyncFromTransforms(World& world) override;
  void Step(float seconds) override;
  void DispatchContacts(World& world) override;
  bool RenderPose(const SceneObject& object, double alpha, Vec3& position,
                  Quat& rotation) const override;

  std::optional<RaycastHit> CastRay(const RayQuery& query) const override;
  std::vector<RaycastHit> CastRayAll(const RayQuery& query) const override;

  Vec3 gravity() const override;
  void SetGravity(Vec3 gravity) override;
  bool queriesHitTriggers() const override;
  void SetQueriesHitTriggers(bool hit) override;

  // How many colliders the last sync looked at: those that moved or changed since the one before,
  // not every collider in the world.
  std::size_t collidersLastSynced() const;

  // For the physics components.
  physics_detail::BulletWorld& backend() const { return *world_; }

 private:
  std::unique_ptr<physics_detail::BulletWorld> world_;
};

// The engine's physics from the project's [physics] section (`physicsSection` may be null).
// Returns nullptr, with "FILE:LINE: problem" lines added to `errors`, when the section is wrong.
std::unique_ptr<PhysicsSystem> CreatePhysicsSystem(Log& log, const Value* physicsSection,
                                                   const std::string& source,
                                                   std::vector<std::string>& errors);

}  // namespace engine
