#pragma once
// Physics as the frame loop sees it: one fixed step at a time, then the contacts of that step
// handed to the components concerned. The rigid-body backend implements it
// (engine/physics/BulletPhysics.h); behaviours reach it through services().physics for ray
// casts and the global settings.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/PoseSource.h"
#include "engine/core/Component.h"
#include "engine/core/Maths.h"

namespace engine {

class Collider;
class SceneObject;
class World;

// Collision layers are the objects' layers (SceneObject::layer(), 0 to 31); a mask has bit n set
// for layer n.
using LayerMask = std::uint32_t;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(LayerMask{1} << kIgnoreRaycastLayer);
constexpr LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < 32 ? LayerMask{1} << layer : LayerMask{0};
}
inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();
inline constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

// Whether a query counts trigger colliders.
enum class TriggerHits { ProjectSetting, Ignore, Hit };

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};     // unit length, facing the ray's origin
  float distance = 0.0f;  // from the origin along the ray
  Collider* collider = nullptr;
};

struct RayQuery {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, -1.0f, 0.0f};  // need not be unit length; zero finds nothing
  float maxDistance = kUnlimitedDistance;
  LayerMask layerMask = kDefaultRaycastLayers;
  TriggerHits triggers = TriggerHits::ProjectSetting;
};

class StepInterpolation;

class PhysicsSystem : public PoseSource {
 public:
  virtual ~PhysicsSystem() = default;

  // Objects moved in steps without a body, drawn between their step poses too.
  void Track(StepInterpolation* object);
  void Untrack(StepInterpolation* object);
  // Before each step's OnPhysicsStep (the frame loop calls it): notes which tracked objects were
  // moved since the last step, outside the steps.
  void BeginStep();
  // After each step: records the tracked objects' poses (a backend's Step calls it).
  void CaptureStepPoses();
  // A tracked object's drawn pose (for RenderPose); false when it has none.
  bool StepPose(const SceneObject& object, double alpha, Vec3& position, Quat& rotation) const;
  // Game code changed transforms since the last step: bring bodies to them.
  virtual void SyncFromTransforms(World& world) = 0;
  virtual void Step(float seconds) = 0;
  // Calls OnTriggerEnter / OnTriggerExit / OnCollisionEnter for this step's contacts.
  virtual void DispatchContacts(World& world) = 0;
  // Where to draw an object that a moving body carries: `alpha` (0 to 1) of the way from its
  // previous to its last simulated pose. False for objects without such a body; game logic
  // always sees the simulated pose itself.
  bool RenderPose(const SceneObject& object, double alpha, Vec3& position,
                  Quat& rotation) const override {
    (void)object, (void)alpha, (void)position, (void)rotation;
    return false;
  }

  // --- Ray casts ----------------------------------------------------------------------------
  // The nearest collider along the ray. Colliders that contain the origin are not hit; an
  // unlimited distance reaches anything in the world.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction,
                                    float maxDistance = kUnlimitedDistance,
                                    LayerMask layerMask = kDefaultRaycastLayers,
                                    TriggerHits triggers = TriggerHits::ProjectSetting) const {
    return CastRay(RayQuery{origin, direction, maxDistance, layerMask, triggers});
  }
  // Every collider along the ray (each once, at its nearest hit), nearest first.
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                     float maxDistance = kUnlimitedDistance,
                                     LayerMask layerMask = kDefaultRaycastLayers,
                                     TriggerHits triggers = TriggerHits::ProjectSetting) const {
    return CastRayAll(RayQuery{origin, direction, maxDistance, layerMask, triggers});
  }
  virtual std::optional<RaycastHit> CastRay(const RayQuery& query) const {
    (void)query;
    return std::nullopt;
  }
  virtual std::vector<RaycastHit> CastRayAll(const RayQuery& query) const {
    (void)query;
    return {};
  }

  // --- Global settings (project.toml [physics]) ---------------------------------------------
  virtual Vec3 gravity() const { return kDefaultGravity; }
  virtual void SetGravity(Vec3 gravity) { (void)gravity; }
  // Whether ray casts count trigger colliders unless a query says otherwise.
  virtual bool queriesHitTriggers() const { return true; }
  virtual void SetQueriesHitTriggers(bool hit) { (void)hit; }
 private:
  std::vector<StepInterpolation*> interpolated_;
};

// What tools read of any physics body (the runner prints its velocity).
class PhysicsBody : public Component {
 public:
  virtual Vec3 velocity() const = 0;
};

}  // namespace engine
