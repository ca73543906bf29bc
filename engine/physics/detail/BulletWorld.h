#pragma once
// Inside the physics backend only (no header that other modules include may include this): the
// Bullet objects behind the physics components and the world that steps them.
//
// Components register while enabled. Structure (which collider belongs to which body, shapes,
// settings) is brought up to date lazily by Sync, which also takes transforms that game code
// changed; Sync runs before every step and every query and looks only at what changed
// (ColliderSync.h). Removing a component takes its objects out of the Bullet world at once.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/ColliderSync.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/ShapeCache.h"

namespace engine {
class Log;
class SceneObject;
}  // namespace engine

namespace engine::physics_detail {

class BulletWorld;
struct BodyRecord;

// Broadphase groups: which kinds of objects make contact pairs during a step. Triggers make
// none (their overlaps are tested after the step); static and kinematic objects only meet
// moving ones.
enum Group : int {
  kStaticGroup = 1,
  kDynamicGroup = 2,
  kKinematicGroup = 4,
  kCharacterGroup = 8,
  kTriggerGroup = 16,
};

// What a Bullet object's user pointer is (kept in its user index).
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

enum class Role { Unassigned, Static, Trigger, Character, BodyChild };

struct ColliderRecord final : TransformWatcher {
  void OnTransformChanged(bool reparented) override;

  BulletWorld* world = nullptr;
  Collider* collider = nullptr;
  std::uint64_t id = 0;  // registration order: contact pairs and events are ordered by it
  std::size_t index = 0;  // in the world's list of colliders
  bool character = false;
  Role role = Role::Unassigned;
  BodyRecord* body = nullptr;  // the body it belongs to; nullptr: static
  int childIndex = -1;         // in the body's compound (solid colliders of a body)

  // Sync bookkeeping (ColliderSync.h).
  bool queued = false;       // waiting for the next sync
  bool moved = false;        // its transform chain changed since its last sync
  bool ownerStale = true;    // its body may have changed
  bool followed = false;     // its description is compared on every sync

  std::optional<ShapeKey> built;
  // Declared in this order so that the shape goes before the mesh data it points into.
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btCollisionShape> shape;  // nullptr: nothing to collide with (an empty mesh)

  // Its own Bullet object: static colliders, triggers and character controllers.
  std::unique_ptr<btCollisionObject> object;
  bool inWorld = false;

  btTransform local = btTransform::getIdentity();  // the shape's pose in its body's frame
  std::uint64_t poseStamp = 0;                      // transform chain stamp when last placed
  bool placed = false;
};

// The settings a body was last given, to notice when game code changes them.
struct AppliedBodySettings {
  float mass = 0.0f;
  bool useGravity = false, isKinematic = false, continuousCollision = false;
  bool freeze[6] = {};
  friend bool operator==(const AppliedBodySettings&, const AppliedBodySettings&) = default;
};
// What a rigid body's settings are now, to compare with what was last applied.
AppliedBodySettings SettingsOf(const Rigidbody& r);

struct BodyRecord {
  BulletWorld* world = nullptr;
  Rigidbody* rigidbody = nullptr;
  std::uint64_t id = 0;
  // The compound goes after the body that points at it.
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  bool inWorld = false;
  bool needsRebuild = true;

  std::vector<ColliderRecord*> solids;    // its solid colliders, by id
  std::vector<ColliderRecord*> children;  // compound child index -> collider
  std::vector<ColliderRecord*> triggers;  // trigger colliders it carries

  std::optional<AppliedBodySettings> applied;
  bool synced = false;
  std::uint64_t writtenStamp = 0;  // transform chain stamp after the pose we last wrote

  std::optional<Vec3> movePosition;
  std::optional<Quat> moveRotation;
  bool movedPosition = false, movedRotation = false;  // by the step, to be written back
  btVector3 velocityBeforeStep{0, 0, 0};
  // Continuous collision: a step that moves the body further than this is swept (0: never).
  btScalar sweepThreshold = 0;
  btTransform poseBeforeStep = btTransform::getIdentity();

  // The last two simulated poses, for drawing between steps.
  bool hasPoses = false;
  Vec3 previousPosition{0.0f}, lastPosition{0.0f};
  Quat previousRotation = IdentityRotation(), lastRotation = IdentityRotation();
};

// A stamp of the transforms from `object` up to (not including) `stop`: it changes whenever any
// of them changes or the chain is re-parented.
std::uint64_t ChainStamp(const SceneObject& object, const SceneObject* stop = nullptr);

// The Bullet world of the physics system that a component's services name, or nullptr (no
// physics, or another kind).
BulletWorld* BackendOf(const Component& component);

class BulletWorld {
 public:
  BulletWorld(Log& log, const PhysicsSettings& settings);
  ~BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  // --- Components ---------------------------------------------------------------------------
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& rigidbody);
  void Remove(Rigidbody& rigidbody);
  static ColliderRecord* RecordOf(const Collider& c) { return c.record_; }
  static BodyRecord* RecordOf(const Rigidbody& b) { return b.record_; }

  // --- The frame loop -------------------------------------------------------------------------
  // Costs what changed since the last one, so that every query may run one.
  void Sync() { sync_.Run(); structureDirty_ = false; }
  void Step(float seconds);
  void Dispatch() { contacts_.Dispatch(); }
  // A collider's transform chain changed (its record heard it).
  void Moved(ColliderRecord& rec, bool reparented) { sync_.Queue(rec, reparented); }
  bool RenderPose(const SceneObject& object, double alpha, Vec3& position, Quat& rotation) const;

  // --- Queries and movers ---------------------------------------------------------------------
  // Hits nearest first; with `all` false, at most the nearest one.
  std::vector<RaycastHit> Cast(const RayQuery& query, bool all);
  MoveResult Move(CharacterController& controller, Vec3 motion);

  // --- Settings -------------------------------------------------------------------------------
  Vec3 gravity() const { return settings_.gravity; }
  void SetGravity(Vec3 gravity);
  bool queriesHitTriggers() const { return settings_.queriesHitTriggers; }
  void SetQueriesHitTriggers(bool hit) { settings_.queriesHitTriggers = hit; }

  // Applies a body's settings now (mass, gravity, constraints, continuous collision).
  void ApplySettings(BodyRecord& body);

  const ColliderSync& sync() const { return sync_; }

 private:
  friend class ColliderSync;

  // Structure.
  void AssignOwner(ColliderRecord& rec);
  BodyRecord* FindBody(const SceneObject& object) const;
  void Detach(ColliderRecord& rec);
  void SetRole(ColliderRecord& rec, Role role);
  // Queues the colliders on `object` and below it: their body may have changed.
  void QueueOwnersBelow(const SceneObject& object);
  void RebuildShape(ColliderRecord& rec, const ShapeKey& key);
  void TakeOut(BodyRecord& body);
  void BuildCompound(BodyRecord& body);
  void RebuildBody(BodyRecord& body);
  void SyncBody(BodyRecord& body);
  void TakeTransform(BodyRecord& body, std::uint64_t stamp);
  void PlaceCollider(ColliderRecord& rec);
  // Makes the collider's object and puts it into the world (at `at` when given); whether it
  // joined the world just now.
  bool EnsureObject(ColliderRecord& rec, const btTransform* at = nullptr);
  void WakeBodiesNear(const btCollisionObject& object);
  btTransform WorldPlacement(const ColliderRecord& rec) const;
  btTransform RelativePlacement(const ColliderRecord& rec) const;

  // Stepping and contacts.
  void PrepareBodies(float seconds);
  // Bodies with continuous collision that moved far in the step: each of their shapes is swept
  // from the pose before the step, and the body is stopped where the first one meets something.
  void SweepFastBodies();
  void WriteBack();
  void FollowBodies();

  // Character controllers.
  struct SweepHit {
    bool hit = false;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
  };
  SweepHit Sweep(const ColliderRecord& rec, const btVector3& from, const btVector3& to) const;
  btVector3 Recover(ColliderRecord& rec, btVector3 position);
  // A character move's first two phases: up by `want` (what it rose), and across, sliding along
  // what it meets, walls steeper than `cosLimit` not climbed (whether anything was met).
  btScalar MoveUp(const ColliderRecord& rec, btVector3& position, btScalar want, btScalar skin) const;
  bool MoveAcross(const ColliderRecord& rec, btVector3& position, const btVector3& across, btScalar skin,
                  btScalar cosLimit) const;
  void PlaceObject(ColliderRecord& rec, const btVector3& origin);

  Log& log_;
  PhysicsSettings settings_;
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;

  // In no particular order (a sync sorts what it looks at by id): removing one costs the same
  // in a world of any size.
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;
  std::vector<std::unique_ptr<BodyRecord>> bodies_;         // by id
  std::unordered_map<const SceneObject*, BodyRecord*> bodyByObject_;
  std::uint64_t nextId_ = 1;
  bool structureDirty_ = true;  // components came or went since the last sync

  ShapeCache shapes_;
  ContactTracker contacts_;
  ColliderSync sync_;
};

}  // namespace engine::physics_detail
