/*
 * Puts one owned BulletWorld behind the PhysicsSystem interface: most calls go straight through to
 * it. What is added here is the recording of step poses after a step, a fallback to those poses
 * when drawing, and the cutting of a cast down to its first hit. The physics components reach the
 * same world through BackendOf.
 */
#include "engine/physics/BulletPhysics.h"

#include "engine/core/Component.h"
#include "engine/core/Services.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine {

namespace physics_detail {

// Null when the services hold no physics or one of another type, so callers must test the result
// before using it.
BulletWorld* BackendOf(const Component& component) {
  auto* physics = dynamic_cast<BulletPhysics*>(component.services().physics);
  return physics ? &physics->backend() : nullptr;
}

}  // namespace physics_detail

BulletPhysics::BulletPhysics(Log& log, PhysicsSettings settings)
    : world_(std::make_unique<physics_detail::BulletWorld>(log, settings)) {}

// Defaulted here, not in the header, because unique_ptr can only delete a BulletWorld where its
// full type is known.
BulletPhysics::~BulletPhysics() = default;

void BulletPhysics::SyncFromTransforms(World&) { world_->Sync(); }
void BulletPhysics::Step(float seconds) {
  world_->Step(seconds);
  CaptureStepPoses();
}
void BulletPhysics::DispatchContacts(World&) { world_->Dispatch(); }

bool BulletPhysics::RenderPose(const SceneObject& object, double alpha, Vec3& position,
                               Quat& rotation) const {
  // StepPose is asked only when the world has no pose for the object, so a body's pose wins.
  return world_->RenderPose(object, alpha, position, rotation) ||
         StepPose(object, alpha, position, rotation);
}

std::optional<RaycastHit> BulletPhysics::CastRay(const RayQuery& query) const {
  std::vector<RaycastHit> hits = world_->Cast(query, false);
  // front() on an empty vector is undefined, so a miss returns here.
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RaycastHit> BulletPhysics::CastRayAll(const RayQuery& query) const {
  return world_->Cast(query, true);
}

std::size_t BulletPhysics::collidersLastSynced() const { return world_->sync().lastLookedAt(); }

Vec3 BulletPhysics::gravity() const { return world_->gravity(); }
void BulletPhysics::SetGravity(Vec3 gravity) { world_->SetGravity(gravity); }
bool BulletPhysics::queriesHitTriggers() const { return world_->queriesHitTriggers(); }
void BulletPhysics::SetQueriesHitTriggers(bool hit) { world_->SetQueriesHitTriggers(hit); }

std::unique_ptr<PhysicsSystem> CreatePhysicsSystem(Log& log, const Value* physicsSection,
                                                   const std::string& source,
                                                   std::vector<std::string>& errors) {
  std::optional<PhysicsSettings> settings = ReadPhysicsSettings(physicsSection, source, errors);
  // No world is built from a wrong section; the reasons are already in `errors`.
  if (!settings) return nullptr;
  return std::make_unique<BulletPhysics>(log, *settings);
}

}  // namespace engine
