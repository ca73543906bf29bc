#pragma once
// Inside the physics backend only: which colliders touch and which triggers overlap what after
// each step, the enter and exit events that follow from it, and handing those events to the
// components concerned.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace engine::physics_detail {

struct ColliderRecord;
struct BodyRecord;

// The collider a Bullet object (and, for a body, the child shape `childIndex`) stands for.
ColliderRecord* Resolve(const btCollisionObject* object, int childIndex);

class ContactTracker {
 public:
  ContactTracker(btCollisionWorld& world, btCollisionDispatcher& dispatcher,
                 btBroadphaseInterface& broadphase)
      : world_(world), dispatcher_(dispatcher), broadphase_(broadphase) {}

  // Trigger colliders in the world, tested for overlaps after each step.
  void AddTrigger(ColliderRecord& rec);
  void RemoveTrigger(ColliderRecord& rec);

  // After a step: solid contacts that began, and trigger overlaps that began or ended.
  void CollectCollisions();
  void CollectTriggerOverlaps();
  // A collider goes: its overlaps end (the survivor hears so), its contacts are forgotten.
  void DropPairsOf(std::uint64_t id);
  // Hands the queued events out.
  void Dispatch();

 private:
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;
  struct PairColliders {
    Collider* first = nullptr;
    Collider* second = nullptr;
  };
  struct ContactEvent {
    enum class Type { TriggerExit, TriggerEnter, CollisionEnter };
    Type type = Type::TriggerEnter;
    Ref<Collider> first, second;
    std::vector<ContactPoint> contacts;  // as the first collider sees them
    Vec3 firstVelocity{0.0f}, secondVelocity{0.0f};
  };

  void Deliver(const ContactEvent& event, bool firstSide);

  btCollisionWorld& world_;
  btCollisionDispatcher& dispatcher_;
  btBroadphaseInterface& broadphase_;
  std::vector<ColliderRecord*> triggers_;           // by id
  std::map<PairKey, PairColliders> triggerPairs_;   // overlapping after the last step
  std::map<PairKey, PairColliders> touchingPairs_;  // in solid contact after the last step
  std::vector<ContactEvent> events_;                // waiting for Dispatch
};

}  // namespace engine::physics_detail
