// The Bullet world's structure: registering components, deciding which collider belongs to which
// body, building shapes and bodies, and taking the transforms that game code changed.

#include "engine/physics/detail/BulletWorld.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/detail/BulletConvert.h"

namespace engine::physics_detail {

namespace {

// A game-set position further than this from the last simulated one is a jump (a respawn):
// drawing does not sweep the body across the gap.
constexpr float kTeleportDistance = 2.0f;

// Keeps the order of what remains, which the id-sorted solids lists rely on; a value that is not
// in the list changes nothing.
template <class T>
void EraseValue(std::vector<T*>& list, const T* value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

void ColliderRecord::OnTransformChanged(bool reparented) { world->Moved(*this, reparented); }

// Hashes the change count and address of each object from this one up to, but not including,
// `stop`. A moved ancestor or a new parent therefore changes the stamp. With a body's object as
// `stop`, moving the body itself leaves its children's stamps alone, and only their offsets from
// it count.
std::uint64_t ChainStamp(const SceneObject& object, const SceneObject* stop) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const SceneObject* o = &object; o && o != stop; o = o->parent()) {
    h = (h ^ o->transform().changeCount()) * kPrime;
    h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(o))) * kPrime;
  }
  return h;
}

BulletWorld::BulletWorld(Log& log, const PhysicsSettings& settings)
    : log_(log),
      settings_(settings),
      dispatcher_(&configuration_),
      world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
      shapes_(log),
      contacts_(world_, dispatcher_, broadphase_),
      sync_(*this) {
  world_.setGravity(ToBt(settings_.gravity));
  // Static objects are placed by hand when they move; only awake bodies need new bounds.
  world_.setForceUpdateAllAabbs(false);
  // A setting of zero or less still gives the solver one iteration.
  world_.getSolverInfo().m_numIterations = std::max(1, settings_.solverIterations);
}

BulletWorld::~BulletWorld() {
  // Components may outlive the world (a test that swaps systems): they forget it.
  for (auto& b : bodies_) {
    TakeOut(*b);
    b->rigidbody->record_ = nullptr;
  }
  for (auto& c : colliders_) {
    if (c->object && c->inWorld) world_.removeCollisionObject(c->object.get());
    c->inWorld = false;
    c->collider->object().Unwatch(c.get());
    c->collider->record_ = nullptr;
  }
  // Bodies go first because their compounds hold plain pointers to the shapes kept by the collider
  // records.
  bodies_.clear();
  colliders_.clear();
}

// --- Components ------------------------------------------------------------------------------

void BulletWorld::Add(Collider& collider) {
  // A set record_ marks the component as registered, so adding it twice does nothing.
  if (collider.record_) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->world = this;
  rec->collider = &collider;
  // Colliders and bodies draw from one counter. Ids give a stable order for solids and for equal
  // ray hits, which positions in colliders_ cannot, since Remove reorders that list.
  rec->id = nextId_++;
  rec->character = dynamic_cast<CharacterController*>(&collider) != nullptr;
  collider.record_ = rec.get();
  collider.object().Watch(rec.get());
  if (ShapeCache::NeedsFollowing(collider)) shapes_.Follow(*rec);
  sync_.Queue(*rec, true);
  rec->index = colliders_.size();
  colliders_.push_back(std::move(rec));
  structureDirty_ = true;
}

// Everything that refers to the record (contact pairs, body, world, watcher, queues) lets go of it
// before it is destroyed at the end.
void BulletWorld::Remove(Collider& collider) {
  ColliderRecord* rec = collider.record_;
  if (!rec) return;
  contacts_.DropPairsOf(rec->id);
  Detach(*rec);
  collider.object().Unwatch(rec);
  sync_.Forget(*rec);
  shapes_.Forget(*rec);
  collider.record_ = nullptr;
  const std::size_t at = rec->index;
  // The last record fills the gap, so removal does not shift the list: taking out index 1 of 4
  // moves record 3 to slot 1 and sets its index to 1. The assignment destroys the removed record,
  // so `rec` must not be used from here on.
  if (at + 1 != colliders_.size()) {
    colliders_[at] = std::move(colliders_.back());
    colliders_[at]->index = at;
  }
  colliders_.pop_back();
  structureDirty_ = true;
}

void BulletWorld::Add(Rigidbody& rigidbody) {
  if (rigidbody.record_) return;
  auto rec = std::make_unique<BodyRecord>();
  rec->world = this;
  rec->rigidbody = &rigidbody;
  rec->id = nextId_++;
  // A body needs a shape from the start, so it gets an empty compound until RebuildBody fills one.
  // The mass of 1 below is replaced by ApplySettings.
  rec->compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rec->compound.get());
  rec->body = std::make_unique<btRigidBody>(info);
  rec->body->setUserPointer(rec.get());
  rec->body->setUserIndex(kBodyObject);
  // The component holds its velocities while it is unregistered; Remove copies them back from the
  // body, so they survive a removal and a later add.
  rec->body->setLinearVelocity(ToBt(rigidbody.velocity_));
  rec->body->setAngularVelocity(ToBt(rigidbody.angularVelocity_));
  const SceneObject* object = &rigidbody.object();
  // A duplicate still gets a record but stays out of the map, and SyncBody uses that to keep it
  // out of the world.
  if (bodyByObject_.count(object)) {
    log_.Warning(fmt::format("object '{}' has more than one Rigidbody: only the first one moves it",
                             object->name()));
  } else {
    bodyByObject_[object] = rec.get();
  }
  rigidbody.record_ = rec.get();
  ApplySettings(*rec);  // its mass counts from the start
  bodies_.push_back(std::move(rec));
  // Colliders on this object and below it may now belong to the new body instead of one further
  // up, or of none.
  QueueOwnersBelow(*object);
  structureDirty_ = true;
}

void BulletWorld::Remove(Rigidbody& rigidbody) {
  BodyRecord* rec = rigidbody.record_;
  if (!rec) return;
  rigidbody.velocity_ = ToVec(rec->body->getLinearVelocity());
  rigidbody.angularVelocity_ = ToVec(rec->body->getAngularVelocity());
  TakeOut(*rec);
  // Its colliders stay; the next sync makes them static or gives them to another body.
  std::vector<ColliderRecord*> carried = rec->solids;
  carried.insert(carried.end(), rec->triggers.begin(), rec->triggers.end());
  std::sort(carried.begin(), carried.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
  // The links are cleared by hand rather than through Detach, which would rebuild the compound of
  // a dying body once per collider. Sorting by id queues them in the order they were registered.
  for (ColliderRecord* c : carried) {
    if (c->body != rec) continue;
    if (c->object && c->inWorld) world_.removeCollisionObject(c->object.get());
    c->inWorld = false;
    c->body = nullptr;
    SetRole(*c, Role::Unassigned);
    c->childIndex = -1;
    c->placed = false;
    sync_.Queue(*c, true);
  }
  const SceneObject* object = &rigidbody.object();
  auto it = bodyByObject_.find(object);
  if (it != bodyByObject_.end() && it->second == rec) {
    bodyByObject_.erase(it);
    // If the object has another Rigidbody, the first one left takes over the map entry and can own
    // the colliders queued above.
    for (auto& other : bodies_) {
      if (other.get() != rec && &other->rigidbody->object() == object) {
        bodyByObject_[object] = other.get();
        break;
      }
    }
  }
  rigidbody.record_ = nullptr;
  bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(),
                             [rec](const auto& b) { return b.get() == rec; }));
  structureDirty_ = true;
}

// --- Structure ---------------------------------------------------------------------------------

BodyRecord* BulletWorld::FindBody(const SceneObject& object) const {
  // The nearest body at or above the object wins, so a body nested under another one owns the
  // colliders beneath itself.
  for (const SceneObject* o = &object; o; o = o->parent()) {
    auto it = bodyByObject_.find(o);
    if (it != bodyByObject_.end()) return it->second;
  }
  return nullptr;
}

// Leaves the record with no owner, no role and no place in the world, the state from which
// AssignOwner gives it a new one.
void BulletWorld::Detach(ColliderRecord& rec) {
  if (rec.role == Role::BodyChild && rec.body) {
    BodyRecord& body = *rec.body;
    TakeOut(body);
    EraseValue(body.solids, &rec);
    // Rebuilt at once so the compound never points at a shape that is about to go.
    BuildCompound(body);
    // The body is out of the world now; RebuildBody puts it back with mass properties that fit the
    // remaining shapes.
    body.needsRebuild = true;
  }
  if (rec.role == Role::Trigger && rec.body) EraseValue(rec.body->triggers, &rec);
  if (rec.object && rec.inWorld) world_.removeCollisionObject(rec.object.get());
  rec.inWorld = false;
  rec.body = nullptr;
  SetRole(rec, Role::Unassigned);
  rec.childIndex = -1;
  rec.placed = false;
}

// Roles change through here so that the contact tracker's set of triggers stays in step with them.
// Going from Trigger to Trigger removes the record and adds it again.
void BulletWorld::SetRole(ColliderRecord& rec, Role role) {
  if (rec.role == Role::Trigger) contacts_.RemoveTrigger(rec);
  rec.role = role;
  if (role == Role::Trigger) contacts_.AddTrigger(rec);
}

// Does not stop at nested bodies: their colliders are queued too, and AssignOwner returns early
// for those whose owner and role are unchanged.
void BulletWorld::QueueOwnersBelow(const SceneObject& object) {
  for (const auto& c : object.components()) {
    const auto* collider = dynamic_cast<const Collider*>(c.get());
    if (collider && collider->record_) sync_.Queue(*collider->record_, true);
  }
  for (const SceneObject* child : object.children()) QueueOwnersBelow(*child);
}

void BulletWorld::AssignOwner(ColliderRecord& rec) {
  BodyRecord* owner = rec.character ? nullptr : FindBody(rec.collider->object());
  // The first match wins: a character is never owned by a body, and a trigger stays a trigger
  // under a body but keeps that body as its owner, which makes it a carried one.
  Role role = rec.character              ? Role::Character
              : rec.collider->isTrigger ? Role::Trigger
              : owner                   ? Role::BodyChild
                                        : Role::Static;
  if (owner == rec.body && role == rec.role) return;
  Detach(rec);
  rec.body = owner;
  SetRole(rec, role);
  if (role == Role::BodyChild) {
    // Sorted by id, so the order of compound children follows registration and not the order in
    // which colliders were assigned.
    auto at = std::lower_bound(owner->solids.begin(), owner->solids.end(), &rec,
                               [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
    owner->solids.insert(at, &rec);
    owner->needsRebuild = true;
  } else if (role == Role::Trigger && owner) {
    owner->triggers.push_back(&rec);
  }
}

void BulletWorld::RebuildShape(ColliderRecord& rec, const ShapeKey& key) {
  // Nothing may point at the old shape once it goes.
  if (rec.role == Role::BodyChild && rec.body) {
    TakeOut(*rec.body);
    // The old compound points at the old shape, so the whole of it is swapped for an empty one.
    // Sibling shapes drop out with it and return when RebuildBody runs.
    rec.body->compound = std::make_unique<btCompoundShape>();
    rec.body->body->setCollisionShape(rec.body->compound.get());
    rec.body->children.clear();
    rec.body->needsRebuild = true;
  }
  if (rec.object && rec.inWorld) world_.removeCollisionObject(rec.object.get());
  rec.inWorld = false;
  if (rec.object) rec.object->setCollisionShape(nullptr);
  rec.shape.reset();
  rec.meshArray.reset();
  rec.shape = shapes_.Make(rec, key);
  if (rec.shape) rec.shape->setUserPointer(&rec);
  // The key is recorded even when Make returned no shape. Such a collider is skipped by
  // BuildCompound and kept out of the world by EnsureObject.
  rec.built = key;
  rec.placed = false;
}

void BulletWorld::TakeOut(BodyRecord& body) {
  if (!body.inWorld) return;
  world_.removeRigidBody(body.body.get());
  body.inWorld = false;
}

// Expects each solid's `local` to be up to date. Solids without a shape get index -1 and are left
// out: for A, B without a shape, and C, the indices are 0, -1 and 1 and children holds A and C.
// Position in children thus equals the child index in the compound.
void BulletWorld::BuildCompound(BodyRecord& body) {
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.solids.size()));
  body.children.clear();
  for (ColliderRecord* child : body.solids) {
    child->childIndex = -1;
    if (!child->shape) continue;
    child->childIndex = compound->getNumChildShapes();
    compound->addChildShape(child->local, child->shape.get());
    body.children.push_back(child);
  }
  // The body is pointed at the new compound before the assignment below frees the old one.
  body.body->setCollisionShape(compound.get());
  body.compound = std::move(compound);
}

// The order is fixed: offsets first, because the compound is built from them; then the settings,
// because inertia and sweep threshold come from the compound; then joining the world, which fixes
// the collision group.
void BulletWorld::RebuildBody(BodyRecord& body) {
  TakeOut(body);
  for (ColliderRecord* child : body.solids) {
    child->local = RelativePlacement(*child);
    child->poseStamp = ChainStamp(child->collider->object(), &body.rigidbody->object());
    child->placed = true;
  }
  BuildCompound(body);
  ApplySettings(body);
  const bool kinematic = body.rigidbody->isKinematic;
  // Group and mask are set only on joining, so a change of isKinematic needs a full rebuild.
  // Kinematic bodies meet dynamic ones only.
  world_.addRigidBody(body.body.get(), kinematic ? kKinematicGroup : kDynamicGroup,
                      kinematic ? kDynamicGroup
                                : kStaticGroup | kDynamicGroup | kKinematicGroup | kCharacterGroup);
  body.inWorld = true;
  body.needsRebuild = false;
}

// A snapshot that SyncBody compares to notice edited settings. Drag is absent because
// PrepareBodies reads it from the component each step. A new setting that ApplySettings uses must
// be added here too, or later edits to it go unnoticed.
AppliedBodySettings SettingsOf(const Rigidbody& r) {
  AppliedBodySettings settings;
  settings.mass = r.mass;
  settings.useGravity = r.useGravity;
  settings.isKinematic = r.isKinematic;
  settings.continuousCollision = r.continuousCollision;
  const bool freeze[6] = {r.freezePositionX, r.freezePositionY, r.freezePositionZ,
                          r.freezeRotationX, r.freezeRotationY, r.freezeRotationZ};
  std::copy(std::begin(freeze), std::end(freeze), settings.freeze);
  return settings;
}

void BulletWorld::ApplySettings(BodyRecord& rec) {
  const Rigidbody& r = *rec.rigidbody;
  btRigidBody& body = *rec.body;
  const AppliedBodySettings applied = SettingsOf(r);
  const bool* freeze = applied.freeze;

  if (r.isKinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    // Bullet marks massless bodies static; a kinematic one must stay in the moving set so that
    // the step works out its velocity from where it was put.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Bullet treats zero mass as immovable, so zero and negative masses are raised to a tiny
    // positive one.
    const btScalar mass = std::max(r.mass, 1e-4f);
    btVector3 inertia(mass * 0.4f, mass * 0.4f, mass * 0.4f);  // a unit sphere, without shapes
    if (rec.compound->getNumChildShapes() > 0) rec.compound->calculateLocalInertia(mass, inertia);
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(mass, inertia);
    // A body that was kinematic still carries the state that forbids sleep, and activate does not
    // clear it; without this it would never fall asleep again.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  // A factor of 0 cancels motion along or about that world axis.
  body.setLinearFactor(btVector3(freeze[0] ? 0 : 1, freeze[1] ? 0 : 1, freeze[2] ? 0 : 1));
  body.setAngularFactor(btVector3(freeze[3] ? 0 : 1, freeze[4] ? 0 : 1, freeze[5] ? 0 : 1));
  body.updateInertiaTensor();
  // Drag is applied by the step itself (Bullet's damping cannot exceed 1 per second).
  body.setDamping(0, 0);
  // Sleep only when all but still: a body drifting slowly through the air keeps its velocity.
  body.setSleepingThresholds(0.05f, 0.05f);
  if (r.useGravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(ToBt(settings_.gravity));
  } else {
    // Without this flag Bullet would hand the world's gravity to the body when it joins the world
    // or when that gravity changes.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  // Bullet's own swept test only serves single convex shapes, never our compounds; the step
  // sweeps the body's shapes itself (BulletSweep.cpp) once it moves more than a quarter of its
  // thinnest extent in one step.
  body.setCcdMotionThreshold(0);
  body.setCcdSweptSphereRadius(0);
  // Zero makes SweepFastBodies skip the body; it stays so without continuous collision or without
  // shapes.
  rec.sweepThreshold = 0;
  if (r.continuousCollision && rec.compound->getNumChildShapes() > 0) {
    btVector3 lo, hi;
    rec.compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 extent = (hi - lo) * 0.5f;
    // Bounds of 1 by 0.4 by 2 have a smallest half extent of 0.2, so the threshold is 0.1. The
    // floor keeps it at 0.005 or more for flat shapes.
    rec.sweepThreshold = std::max<btScalar>(extent[extent.minAxis()], 0.01f) * 0.5f;
  }
  rec.applied = applied;
}

void BulletWorld::SetGravity(Vec3 gravity) {
  // Kept as well as passed on, because ApplySettings reads it for bodies added or changed later.
  settings_.gravity = gravity;
  world_.setGravity(ToBt(gravity));
  for (auto& b : bodies_) {
    if (b->rigidbody->useGravity && !b->rigidbody->isKinematic) b->body->activate(true);
  }
}

void BulletWorld::TakeTransform(BodyRecord& rec, std::uint64_t stamp) {
  const Transform& transform = rec.rigidbody->transform();
  const Vec3 position = transform.position();
  const Quat rotation = transform.rotation();
  const btTransform pose = ToBt(position, rotation);
  btRigidBody& body = *rec.body;
  body.setWorldTransform(pose);
  if (!rec.rigidbody->isKinematic || !rec.synced) {
    // A kinematic body keeps its previous pose, so the step gives it the velocity of the move.
    body.setInterpolationWorldTransform(pose);
  }
  if (!rec.rigidbody->isKinematic) body.activate(true);
  if (rec.inWorld) world_.updateSingleAabb(&body);
  // A move of 0.5 keeps the old last pose, so after the next step drawing glides from there to the
  // new one. A move of 3 resets both poses and the body appears at its new place at once.
  if (!rec.hasPoses || Distance(position, rec.lastPosition) > kTeleportDistance) {
    rec.previousPosition = rec.lastPosition = position;
    rec.previousRotation = rec.lastRotation = rotation;
    rec.hasPoses = true;
  }
  rec.writtenStamp = stamp;
  rec.synced = true;
}

void BulletWorld::SyncBody(BodyRecord& rec) {
  const Rigidbody& r = *rec.rigidbody;
  if (FindBody(r.object()) != &rec) {  // a second body on one object stays out
    TakeOut(rec);
    return;
  }
  if (!rec.needsRebuild && rec.applied && rec.applied->isKinematic != r.isKinematic) {
    rec.needsRebuild = true;  // another broadphase group
  }
  if (rec.needsRebuild) {
    RebuildBody(rec);
  } else {
    if (!rec.applied || !(*rec.applied == SettingsOf(r))) ApplySettings(rec);
  }
  // Covers the whole parent chain, so a moved ancestor counts as well. A stamp equal to
  // writtenStamp means nobody has touched the transform since this world last wrote or took it,
  // and the simulated pose stands.
  const std::uint64_t stamp = ChainStamp(r.object());
  if (!rec.synced || stamp != rec.writtenStamp) TakeTransform(rec, stamp);
}

btTransform BulletWorld::WorldPlacement(const ColliderRecord& rec) const {
  const Transform& t = rec.collider->transform();
  const Quat rotation = t.rotation();
  // The centre is in the object's own space, so it is scaled, then turned, then moved: centre (0,
  // 1, 0) at scale 2 on an unturned object at (5, 0, 0) lands at (5, 2, 0). For a character the
  // object's rotation still turns this offset, though not the capsule.
  const Vec3 origin = t.position() + rotation * (rec.collider->center.get() * t.lossyScale());
  // A character controller's capsule always stands upright.
  return ToBt(origin, rec.character ? IdentityRotation() : rotation);
}

// Needs rec.body to be set. Both poses come from the scene transforms, not the simulated body, so
// they belong to the same moment: a body at x 3 and a collider at x 5, both unturned, give an
// offset of 2.
btTransform BulletWorld::RelativePlacement(const ColliderRecord& rec) const {
  const Transform& bodyTransform = rec.body->rigidbody->transform();
  const btTransform body = ToBt(bodyTransform.position(), bodyTransform.rotation());
  return body.inverse() * WorldPlacement(rec);
}

// True only when this call put the object into the world. False covers both a missing shape and an
// object that was already there, so callers check inWorld to tell them apart.
bool BulletWorld::EnsureObject(ColliderRecord& rec, const btTransform* at) {
  if (!rec.shape) {
    if (rec.object && rec.inWorld) world_.removeCollisionObject(rec.object.get());
    rec.inWorld = false;
    return false;
  }
  if (!rec.object) {
    rec.object = std::make_unique<btCollisionObject>();
    rec.object->setUserPointer(&rec);
    rec.object->setUserIndex(kColliderObject);
  }
  if (rec.inWorld) return false;
  btCollisionObject& object = *rec.object;
  object.setCollisionShape(rec.shape.get());
  // The object is reused when the role changes, so flags left by the earlier role are cleared
  // first.
  int flags = object.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  int group = kStaticGroup, mask = kDynamicGroup;
  switch (rec.role) {
    case Role::Trigger:
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      group = kTriggerGroup;
      // An empty mask means the broad phase forms no pairs for triggers; their overlaps are
      // collected separately after each step.
      mask = 0;
      break;
    case Role::Character:
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      group = kCharacterGroup;
      break;
    default:
      flags |= btCollisionObject::CF_STATIC_OBJECT;
      break;
  }
  object.setCollisionFlags(flags);
  // Controllers stay awake so that sleeping bodies notice them; static objects sleep as Bullet's
  // own static bodies do (their bounds are updated by hand when they move).
  object.forceActivationState(rec.role == Role::Character ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  // Joining where it stands puts it into the broad phase once, instead of at the origin and
  // then again at its place.
  if (at) object.setWorldTransform(*at);
  world_.addCollisionObject(&object, group, mask);
  rec.inWorld = true;
  return true;
}

// Three cases: a solid child updates its slot in the compound, a trigger carried by a body follows
// the simulated pose, and the rest stand where their scene transform puts them. Unchanged stamps
// let the first and last return without touching Bullet.
void BulletWorld::PlaceCollider(ColliderRecord& rec) {
  if (rec.role == Role::BodyChild) {
    BodyRecord& body = *rec.body;
    const std::uint64_t stamp = ChainStamp(rec.collider->object(), &body.rigidbody->object());
    if (rec.placed && stamp == rec.poseStamp) return;
    rec.local = RelativePlacement(rec);
    rec.poseStamp = stamp;
    rec.placed = true;
    // An index of -1 means the child has no shape in the compound; its offset is still stored.
    if (rec.childIndex >= 0) {
      body.compound->updateChildTransform(rec.childIndex, rec.local, true);
      if (body.inWorld) world_.updateSingleAabb(body.body.get());
    }
    return;
  }
  const bool carried = rec.role == Role::Trigger && rec.body;
  if (!carried && !rec.placed && rec.shape && !rec.inWorld) {
    const btTransform at = WorldPlacement(rec);
    if (EnsureObject(rec, &at)) {
      rec.poseStamp = ChainStamp(rec.collider->object());
      rec.placed = true;
      return;
    }
  }
  // Reached by carried triggers, by objects already in the world, and by colliders without a
  // shape, which this call takes out.
  EnsureObject(rec);
  if (!rec.object || !rec.inWorld) return;
  if (carried) {
    // Carried by a body: placed from the body's simulated pose.
    const std::uint64_t stamp = ChainStamp(rec.collider->object(), &rec.body->rigidbody->object());
    if (!rec.placed || stamp != rec.poseStamp) {
      rec.local = RelativePlacement(rec);
      rec.poseStamp = stamp;
      rec.placed = true;
    }
    // Done even when the offset is unchanged, because the body itself may have moved.
    rec.object->setWorldTransform(rec.body->body->getWorldTransform() * rec.local);
    world_.updateSingleAabb(rec.object.get());
    return;
  }
  const std::uint64_t stamp = ChainStamp(rec.collider->object());
  if (rec.placed && stamp == rec.poseStamp) return;
  const btTransform placement = WorldPlacement(rec);
  const bool moved = rec.placed;
  if (moved && placement == rec.object->getWorldTransform()) {
    // Re-parented where it stood (a retired terrain tile, say): nothing to move or wake.
    rec.poseStamp = stamp;
    return;
  }
  // Bodies are woken around the old place, where they may lose their support, and again below
  // around the new one, where they may now be touched. A first placement wakes nothing.
  if (moved) WakeBodiesNear(*rec.object);
  rec.object->setWorldTransform(placement);
  world_.updateSingleAabb(rec.object.get());
  if (moved) WakeBodiesNear(*rec.object);
  rec.poseStamp = stamp;
  rec.placed = true;
}

void BulletWorld::WakeBodiesNear(const btCollisionObject& object) {
  // Bodies asleep on (or in) something that game code moves must notice.
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      // The user index tells rigid bodies from the plain objects of static, trigger and character
      // colliders.
      if (o->getUserIndex() == kBodyObject && !o->isStaticOrKinematicObject()) o->activate(true);
      return true;
    }
  } waker;
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  // Compares bounds only, so a body close by may be woken without touching the object.
  broadphase_.aabbTest(lo, hi, waker);
}

}  // namespace engine::physics_detail
