// Contacts after each step: solid contacts that began (from Bullet's manifolds), trigger overlaps
// that began or ended (each trigger's bounds, then the narrow phase), and handing the events to
// the components on the colliders' objects and on their bodies' objects.

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/BulletWorld.h"
#include "engine/physics/detail/ContactTracker.h"

namespace engine::physics_detail {

namespace {

// A solid contact begins once its shapes are this close (Bullet keeps contact points a little
// before touch); it lasts while Bullet keeps any point for the pair.
constexpr btScalar kContactStart = 0.01f;
// Trigger overlap: the narrow phase must find the shapes touching, not just their bounds.
constexpr btScalar kTriggerTouch = 0.0f;

// A collider without a body counts as standing still, so the relative velocity in Deliver then
// comes from the other side alone.
Vec3 VelocityOf(const ColliderRecord* rec) {
  return rec && rec->body ? ToVec(rec->body->velocityBeforeStep) : Vec3(0.0f);
}

// The collider whose shape a narrow-phase wrapper stands for (a compound's child, or the mesh
// that a triangle belongs to).
ColliderRecord* RecordOfWrapper(const btCollisionObjectWrapper* wrapper) {
  // The search goes outward from the innermost shape, and the first shape with a user pointer
  // wins. A shape without one, such as a single triangle of a mesh, is passed over in favour of
  // its parent.
  for (const btCollisionObjectWrapper* w = wrapper; w; w = w->m_parent) {
    if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<ColliderRecord*>(p);
  }
  return nullptr;
}

// CollectTriggerOverlaps skips a pair when this is false for both sides.
bool Moves(const ColliderRecord& rec) { return rec.body || rec.character; }

}  // namespace

// The user index says which record type the user pointer holds, so it has to be checked before
// either cast. An object with any other index gives nullptr, and CollectCollisions then skips the
// contact point.
ColliderRecord* Resolve(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == kColliderObject) {
    return static_cast<ColliderRecord*>(object->getUserPointer());
  }
  if (object->getUserIndex() != kBodyObject) return nullptr;
  const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
  // With one child the index is not consulted, so a body still resolves when Bullet's index does
  // not number children. With several, an index out of range gives nullptr rather than a guess.
  if (body->children.size() == 1) return body->children.front();
  if (childIndex >= 0 && childIndex < static_cast<int>(body->children.size())) {
    return body->children[static_cast<std::size_t>(childIndex)];
  }
  return nullptr;
}

// Keeps the list sorted by id: with 3 and 7 present, 5 goes in before 7. Adding a record twice
// changes nothing. The order makes the overlap tests run in the same sequence whatever order
// triggers were added in.
void ContactTracker::AddTrigger(ColliderRecord& rec) {
  auto at = std::lower_bound(triggers_.begin(), triggers_.end(), &rec,
                             [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
  if (at == triggers_.end() || *at != &rec) triggers_.insert(at, &rec);
}

void ContactTracker::RemoveTrigger(ColliderRecord& rec) {
  triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), &rec), triggers_.end());
}

// Gathers Bullet's contact points by collider pair, then compares the pairs with those of the
// previous call. The two thresholds stop flicker: a new pair at 0.015 is ignored, at 0.008 it
// raises an event, and back at 0.015 it still counts as touching and raises no second one.
void ContactTracker::CollectCollisions() {
  struct Touch {
    ColliderRecord* first = nullptr;
    ColliderRecord* second = nullptr;
    btScalar closest = BT_LARGE_FLOAT;
    std::vector<ContactPoint> contacts;  // as the first sees them
  };
  // Keyed by the id pair, so points from several manifolds merge into one entry, and events are
  // queued in id order rather than in Bullet's manifold order.
  std::map<PairKey, Touch> now;
  const int manifolds = dispatcher_.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(i);
    const int points = manifold->getNumContacts();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = manifold->getContactPoint(j);
      // Resolved for each point, not once per manifold, because one manifold of a compound body
      // can hold points on different children.
      ColliderRecord* a = Resolve(manifold->getBody0(), p.m_index0);
      ColliderRecord* b = Resolve(manifold->getBody1(), p.m_index1);
      if (!a || !b || a == b) continue;
      // The smaller id always comes first: colliders 9 and 4 are stored under {4, 9} whichever of
      // them Bullet calls A. Without this the same pair could look new when Bullet swaps its
      // bodies.
      const bool swapped = b->id < a->id;
      Touch& touch = now[swapped ? PairKey{b->id, a->id} : PairKey{a->id, b->id}];
      touch.first = swapped ? b : a;
      touch.second = swapped ? a : b;
      // Distances are negative when shapes penetrate, so the minimum is the deepest point.
      touch.closest = std::min(touch.closest, p.getDistance());
      ContactPoint contact;
      contact.point = ToVec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      // Bullet's normal points from B to A.
      contact.normal = ToVec(swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
      contact.separation = p.getDistance();
      touch.contacts.push_back(contact);
    }
  }
  std::map<PairKey, PairColliders> touching;
  for (auto& [key, touch] : now) {
    const PairColliders pair{touch.first->collider, touch.second->collider};
    // A known pair is carried over whatever its distance. It has to be tested before the threshold
    // below, or a resting contact that drifts slightly apart would begin again.
    if (touchingPairs_.count(key)) {
      touching.emplace(key, pair);
      continue;
    }
    // The pair is left out of `touching` as well, so it is still new at the next step and can
    // begin then.
    if (touch.closest > kContactStart) continue;
    touching.emplace(key, pair);
    ContactEvent event;
    event.type = ContactEvent::Type::CollisionEnter;
    event.first = pair.first;
    event.second = pair.second;
    event.contacts = std::move(touch.contacts);
    event.firstVelocity = VelocityOf(touch.first);
    event.secondVelocity = VelocityOf(touch.second);
    events_.push_back(std::move(event));
  }
  // Pairs for which Bullet holds no more points drop out here. No event is queued for the end of a
  // solid contact.
  touchingPairs_ = std::move(touching);
}

// Builds the full set of overlapping pairs afresh, then derives exits and enters from its
// difference to the previous set. Bounds give cheap candidates; contactPairTest decides.
void ContactTracker::CollectTriggerOverlaps() {
  struct BoundsCollector : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
      found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  };
  struct Overlaps : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    std::vector<ColliderRecord*> hits;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      if (cp.getDistance() > kTriggerTouch) return 0;
      // Bullet may pass the two objects in either order, so the one that is not the trigger has to
      // be picked out.
      ColliderRecord* other = RecordOfWrapper(a->getCollisionObject() == self ? b : a);
      // Several contact points can land on the same collider, which is listed once.
      if (other && std::find(hits.begin(), hits.end(), other) == hits.end()) hits.push_back(other);
      return 0;
    }
  };

  std::map<PairKey, PairColliders> overlapping;
  for (ColliderRecord* t : triggers_) {
    ColliderRecord& trigger = *t;
    // A trigger skipped here adds no pairs, so overlaps it had before come out as exits below.
    if (!trigger.object || !trigger.inWorld) continue;
    btVector3 lo, hi;
    trigger.shape->getAabb(trigger.object->getWorldTransform(), lo, hi);
    BoundsCollector candidates;
    broadphase_.aabbTest(lo, hi, candidates);
    for (btCollisionObject* object : candidates.found) {
      if (object == trigger.object.get()) continue;
      bool otherMoves = false;
      if (object->getUserIndex() == kBodyObject) {
        const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
        if (body == trigger.body) continue;  // a body's own trigger ignores the body
        otherMoves = true;
      } else {
        const auto* other = static_cast<const ColliderRecord*>(object->getUserPointer());
        // The null check matters: two colliders without a body would otherwise pass as parts of
        // the same one.
        if (other->body && other->body == trigger.body) continue;
        // Two triggers: the one registered first tests the pair.
        if (other->role == Role::Trigger && other->id < trigger.id) continue;
        otherMoves = Moves(*other);
      }
      if (!Moves(trigger) && !otherMoves) continue;  // nothing moves: static pairs never report
      Overlaps narrow;
      narrow.self = trigger.object.get();
      // A body is tested as one object, but its hits name the child colliders, so one body can
      // yield several pairs.
      world_.contactPairTest(trigger.object.get(), object, narrow);
      for (ColliderRecord* other : narrow.hits) {
        if (other == &trigger) continue;
        const bool swapped = other->id < trigger.id;
        const PairKey key = swapped ? PairKey{other->id, trigger.id} : PairKey{trigger.id, other->id};
        overlapping.emplace(key, swapped ? PairColliders{other->collider, trigger.collider}
                                         : PairColliders{trigger.collider, other->collider});
      }
    }
  }
  // Pairs in `from` but not in `other` have just left (or, the other way round, just entered).
  auto emit = [this](const auto& from, const auto& other, ContactEvent::Type type) {
    for (const auto& [key, pair] : from) {
      if (other.count(key)) continue;
      ContactEvent event;
      event.type = type;
      event.first = pair.first;
      event.second = pair.second;
      events_.push_back(std::move(event));
    }
  };
  // Exits are queued before enters. If the old set is {1,2}, {1,3} and the new one {1,3}, {1,4},
  // this gives an exit for {1,2} and an enter for {1,4}, and nothing for {1,3}. The old set may be
  // replaced only after both calls.
  emit(triggerPairs_, overlapping, ContactEvent::Type::TriggerExit);
  emit(overlapping, triggerPairs_, ContactEvent::Type::TriggerEnter);
  triggerPairs_ = std::move(overlapping);
}

// The maps hold plain collider pointers, so a collider's pairs must be dropped while it still
// exists. The id can be either half of a key, hence the full scan.
void ContactTracker::DropPairsOf(std::uint64_t id) {
  for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
    if (it->first.first != id && it->first.second != id) {
      ++it;
      continue;
    }
    // The survivor hears that the overlap ended (unless it goes too).
    ContactEvent event;
    event.type = ContactEvent::Type::TriggerExit;
    event.first = it->second.first;
    event.second = it->second.second;
    events_.push_back(std::move(event));
    // With the pair erased, the next overlap pass cannot report the same exit again.
    it = triggerPairs_.erase(it);
  }
  for (auto it = touchingPairs_.begin(); it != touchingPairs_.end();) {
    // Solid contacts go without an event. If the collider returns and touches again, the contact
    // begins anew.
    it = it->first.first == id || it->first.second == id ? touchingPairs_.erase(it) : std::next(it);
  }
}

// --- Handing out contacts -------------------------------------------------------------------

namespace {

bool Gone(const Collider& c) { return c.destroyPending() || c.object().destroyPending(); }

}  // namespace

void ContactTracker::Dispatch() {
  std::vector<ContactEvent> events;
  // Handlers can cause new events, for example through DropPairsOf. Those go into the emptied
  // queue and wait for the next Dispatch, so the list being walked does not change.
  events.swap(events_);
  for (const ContactEvent& event : events) {
    Deliver(event, true);
    Deliver(event, false);
  }
}

void ContactTracker::Deliver(const ContactEvent& event, bool firstSide) {
  Collider* self = (firstSide ? event.first : event.second).get();
  Collider* other = (firstSide ? event.second : event.first).get();
  // A handler of an earlier event, or of this event's first side, may have destroyed either
  // collider since the event was queued.
  if (!self || !other || Gone(*self) || Gone(*other)) return;

  Collision collision;
  if (event.type == ContactEvent::Type::CollisionEnter) {
    collision.collider = other;
    collision.ownCollider = self;
    // Own velocity minus the other's: with the first at 3 and the second at 1 along an axis, the
    // first is told 2 and the second -2.
    collision.relativeVelocity = firstSide ? event.firstVelocity - event.secondVelocity
                                           : event.secondVelocity - event.firstVelocity;
    // Copied, not moved, because the same event is delivered to both sides and the normals are
    // turned round for the second.
    collision.contacts = event.contacts;
    if (!firstSide) {
      for (ContactPoint& p : collision.contacts) p.normal = -p.normal;
    }
  }

  SceneObject* receivers[2] = {&self->object(), nullptr};
  // The body's object is added only when it differs from the collider's own; otherwise its
  // components would be called twice.
  if (Rigidbody* body = self->attachedRigidbody(); body && &body->object() != receivers[0]) {
    receivers[1] = &body->object();
  }
  // These references show whether a handler has destroyed a collider, so the raw pointers are not
  // used after that.
  const Ref<Collider> selfRef(self), otherRef(other);
  for (SceneObject* receiver : receivers) {
    if (!receiver) continue;
    const Ref<SceneObject> receiverRef(receiver);
    // Index loop: a handler may add components.
    for (std::size_t i = 0; receiverRef && i < receiver->components().size(); ++i) {
      // Checked again before each component, since the previous handler may have destroyed either
      // collider. That ends the delivery for the body's object too.
      if (!selfRef || !otherRef || Gone(*self) || Gone(*other)) return;
      Component* c = receiver->components()[i].get();
      if (!c->isActiveAndEnabled() || c->destroyPending()) continue;
      switch (event.type) {
        case ContactEvent::Type::TriggerEnter:
          c->OnTriggerEnter(*other);
          break;
        case ContactEvent::Type::TriggerExit:
          c->OnTriggerExit(*other);
          break;
        case ContactEvent::Type::CollisionEnter:
          c->OnCollisionEnter(collision);
          break;
      }
    }
  }
}

}  // namespace engine::physics_detail
