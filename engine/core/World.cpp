/*
 * Owns the scene's objects and takes their components through creation, enabling, per-frame hooks
 * and destruction. Register puts a component on the start list and on the hook lists, which the
 * Run passes walk, calling a hook where the component's flags allow it. Destroying only sets flags
 * and queues objects in marked_; ProcessDestroyed later sends OnDisable and OnDestroy, takes the
 * pointers out of the lists and frees the memory. The flags created_, enableNotified_ and started_
 * are set before their callbacks, so a callback that re-enters this code does not set off the same
 * one twice.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Game time is a sum of frame times; a destruction due "at the same time" as a frame must not
// miss it by a rounding error.
constexpr double kTimeTolerance = 1e-9;

// Delays arrive as floats, and 0.1f is a little more than 0.1: read them as the decimal they
// were written as.
double DelayFromFloat(float seconds) {
  // fmt prints the shortest decimal that reads back as the same float, so 0.1f becomes "0.1" and
  // then the double 0.1, where a plain cast would give about 0.1000000015.
  return std::strtod(fmt::format("{}", seconds).c_str(), nullptr);
}
}  // namespace

struct World::DelayedDestroy {
  Ref<SceneObject> target;
  double due = 0.0;
};

// Each list carries its hook's id because Compact and ForEachRunnable ask a component about that
// id through WantsHook.
World::World(const Services& services) : services_(services), sequences_(services.log) {
  beforePhysics_.hook = Component::kHookBeforePhysics;
  physics_.hook = Component::kHookPhysics;
  frame_.hook = Component::kHookFrame;
  late_.hook = Component::kHookLate;
  gui_.hook = Component::kHookGui;
  focus_.hook = Component::kHookFocus;
}


// Marking the roots is enough, since MarkForDestroy descends to the children. The handlers run
// here, while the scheduler, the sequences and the lists still exist; with delayed destructions
// outstanding, the time service is read too and must still be alive.
World::~World() {
  for (SceneObject* o : objects_) {
    if (!o->parent_) MarkForDestroy(*o);
  }
  ProcessDestroyed();
}

SceneObject* World::CreateObject(std::string name) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = object.get();
  // Serials only grow, and both vectors are appended together. Forget relies on this: it searches
  // objects_ by serial and uses the same index in owned_.
  raw->serial_ = nextSerial_++;
  owned_.push_back(std::move(object));
  objects_.push_back(raw);
  return raw;
}

void World::Destroy(SceneObject* object, float delaySeconds) {
  if (!object) return;
  if (delaySeconds > 0.0f) {
    // At game time 2.0 a delay of 0.1f is due at 2.1. Until then the object is not flagged and
    // behaves as usual; a delay of zero or less marks it at once.
    const double due = services_.time->time() + DelayFromFloat(delaySeconds);
    delayed_.push_back({Ref<SceneObject>(object), due});
    return;
  }
  MarkForDestroy(*object);
}

void World::Destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  component->destroyPending_ = true;
  component->object_->MarkChanged();
  // The owner is queued, not the component: ProcessDestroyed finds the component by scanning the
  // owner for pending flags. The owner itself stays unflagged and survives.
  marked_.push_back(component->object_);
  destroyedSomething_ = true;
}

// Flags the whole subtree at once, so finds and passes skip it for the rest of the frame, while
// OnDisable and OnDestroy wait for ProcessDestroyed. An object already pending is not queued
// again.
void World::MarkForDestroy(SceneObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  object.MarkChanged();
  marked_.push_back(&object);
  for (const auto& c : object.components_) c->destroyPending_ = true;
  for (SceneObject* child : object.children_) MarkForDestroy(*child);
  destroyedSomething_ = true;
}

namespace {

bool Matches(const SceneObject& o, std::string_view name, bool activeOnly) {
  return !o.destroyPending() && o.name() == name && (!activeOnly || o.activeInHierarchy());
}

// SceneObject::FindChild through active objects only, so that an inactive object does not hide
// an active one of the same name further on.
SceneObject* FindActiveChild(const SceneObject& parent, std::string_view path) {
  const std::size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (SceneObject* child : parent.children()) {
    if (child->destroyPending() || !child->activeSelf() || child->name() != head) continue;
    if (slash == std::string_view::npos) return child;
    // If this child lacks the rest of the path, the search goes on with the next sibling of the
    // same name. For "Arm/Hand/Ring", head is "Arm" and the recursion receives "Hand/Ring".
    if (SceneObject* found = FindActiveChild(*child, path.substr(slash + 1))) return found;
  }
  return nullptr;
}

SceneObject* FindIn(const std::vector<SceneObject*>& objects, std::string_view name,
                    bool activeOnly) {
  const std::size_t slash = name.find('/');
  // Without a slash the name may match at any depth, in creation order; with one, the first part
  // must name a root, and a root that lacks the rest gives way to the next match.
  if (slash == std::string_view::npos) {
    for (SceneObject* o : objects) {
      if (Matches(*o, name, activeOnly)) return o;
    }
    return nullptr;
  }
  const std::string_view head = name.substr(0, slash);
  for (SceneObject* o : objects) {
    if (o->parent() || !Matches(*o, head, activeOnly)) continue;
    const std::string_view rest = name.substr(slash + 1);
    if (SceneObject* found = activeOnly ? FindActiveChild(*o, rest) : o->FindChild(rest)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

SceneObject* World::Find(std::string_view name) const { return FindIn(objects_, name, true); }

SceneObject* World::FindAny(std::string_view name) const { return FindIn(objects_, name, false); }

SceneObject* World::FindWithTag(std::string_view tag) const {
  for (SceneObject* o : objects_) {
    if (!o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  for (SceneObject* o : objects_) {
    if (!o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy()) found.push_back(o);
  }
  return found;
}

// Roots that are pending destruction are still included until ProcessDestroyed frees them.
std::vector<SceneObject*> World::roots() const {
  std::vector<SceneObject*> result;
  for (SceneObject* o : objects_) {
    if (!o->parent_) result.push_back(o);
  }
  return result;
}

void World::Register(Component& component) {
  unstarted_.push_back(&component);
  // A new component joins every list, whatever it overrides; Compact drops it later from those
  // whose hook it turns out not to want.
  for (HookList* list : Lists()) list->members.push_back(&component);
}

void World::Compact(HookList& list) {
  // Erasing would shift the members under the index of the pass in progress. The outermost pass
  // compacts when it ends, and remove_if keeps the order of the rest.
  if (list.running) return;
  const std::uint8_t hook = list.hook;
  list.members.erase(std::remove_if(list.members.begin(), list.members.end(),
                                    [hook](const Component* c) { return !c->WantsHook(hook); }),
                     list.members.end());
}

void World::NotifyEnable(Component& c) {
  // Set first, so that a component disabling itself inside OnEnable is seen as enabled and gets
  // its OnDisable.
  c.enableNotified_ = true;
  c.OnEnable();
}

void World::NotifyDisable(Component& c) {
  c.enableNotified_ = false;
  c.OnDisable();
}

void World::Awaken(SceneObject& root) {
  if (!root.activeInHierarchy() || root.destroyPending_) return;
  // Index loops: a component's OnCreate may add components or children.
  for (std::size_t i = 0; i < root.components_.size(); ++i) {
    Component& c = *root.components_[i];
    if (c.destroyPending_) continue;
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
    }
    // Everything is checked again because OnCreate may have disabled or destroyed the component,
    // or deactivated its object.
    if (c.enabled_ && !c.enableNotified_ && !c.destroyPending_ && root.activeInHierarchy()) {
      NotifyEnable(c);
    }
  }
  // Iterates over a copy, since the callbacks below may add or move children and so change
  // children_.
  const std::vector<SceneObject*> children = root.children_;
  for (SceneObject* child : children) {
    if (child->activeSelf_) Awaken(*child);
  }
}

void World::OnActiveChanged(SceneObject& object, bool active) {
  if (active) {
    // Inside a batch nothing happens yet; the Awaken that follows it sends the callbacks once the
    // settings are in place.
    if (!inBatch()) Awaken(object);
    return;
  }
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.enableNotified_) NotifyDisable(c);
    // Timed sequences end with their object's activity; scheduled calls do not.
    sequences_.StopAll(c);
  }
  const std::vector<SceneObject*> children = object.children_;
  // Children switched off themselves were already inactive and have had their OnDisable, so the
  // walk leaves them out.
  for (SceneObject* child : children) {
    if (child->activeSelf_) OnActiveChanged(*child, false);
  }
}

void World::OnEnabledChanged(Component& c) {
  // A change made in a batch or on an inactive object only stays in enabled_; Awaken reads it when
  // the object comes to life.
  if (inBatch() || !c.object_->activeInHierarchy() || c.destroyPending_) return;
  if (c.enabled_) {
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
    }
    if (!c.enableNotified_) NotifyEnable(c);
  } else if (c.enableNotified_) {
    NotifyDisable(c);
  }
}

void World::RunPendingStarts() {
  // Starts may create components; those started in the same pass.
  bool startedAny = false;
  // The size is read on each turn, which is how components registered by OnStart get their turn in
  // this pass. Those not enabled yet stay listed for a later one, and erasing waits until the loop
  // is over so that indices hold.
  for (std::size_t i = 0; i < unstarted_.size(); ++i) {
    Component* c = unstarted_[i];
    if (c->enableNotified_ && !c->started_ && !c->destroyPending_) {
      c->started_ = true;
      startedAny = true;
      c->OnStart();
    }
  }
  if (startedAny) {
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                    [](const Component* c) { return c->started_; }),
                     unstarted_.end());
  }
}

template <class Fn>
void World::ForEachWanting(HookList& list, Fn&& fn) {
  // Components created during the pass wait for the next one, so the count is fixed up front.
  const bool outer = !list.running;
  list.running = true;
  const std::size_t count = list.members.size();
  // Access goes by index because Register may reallocate the vector during a call. With three
  // members at the start, one registered meanwhile lands at index 3 and is not visited.
  for (std::size_t i = 0; i < count; ++i) fn(*list.members[i]);
  if (outer) {
    list.running = false;
    Compact(list);
  }
}

template <class Fn>
void World::ForEachRunnable(HookList& list, Fn&& fn) {
  ForEachWanting(list, [&fn, hook = list.hook](Component& c) {
    // The flags are tested right before each call, so a component disabled or destroyed by an
    // earlier one in the same pass is skipped.
    if (c.started_ && c.enableNotified_ && !c.destroyPending_ && c.WantsHook(hook)) fn(c);
  });
}

void World::RunBeforePhysics() {
  ForEachRunnable(beforePhysics_, [](Component& c) { c.OnBeforePhysics(); });
}

void World::RunPhysicsStep() {
  ForEachRunnable(physics_, [](Component& c) { c.OnPhysicsStep(); });
}

void World::RunFrameUpdate() {
  ForEachRunnable(frame_, [](Component& c) { c.OnFrame(); });
}

void World::RunScheduledAndSequences() {
  const Time& time = *services_.time;
  if (time.deltaTime() <= 0.0f || time.timeScale() <= 0.0f) return;
  scheduler_.Run(time.time());
  sequences_.Run(time.time(), time.frameCount());
}

void World::RunLateUpdate() {
  ForEachRunnable(late_, [](Component& c) { c.OnLateFrame(); });
}

void World::RunGuiEvent(const GuiEvent& event) {
  // GUI events reach components that have started as well as those still waiting for it.
  ForEachWanting(gui_, [&event](Component& c) {
    if (c.enableNotified_ && !c.destroyPending_ && c.WantsHook(Component::kHookGui)) {
      c.OnGuiEvent(event);
    }
  });
}

void World::RunFocusChanged(bool focused) {
  // As with GUI events, started_ is not required, so a component still waiting for OnStart hears
  // of the change too.
  ForEachWanting(focus_, [focused](Component& c) {
    if (c.enableNotified_ && !c.destroyPending_ && c.WantsHook(Component::kHookFocus)) {
      c.OnFocusChanged(focused);
    }
  });
}

void World::DestroyNow(SceneObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  freed_.push_back(&object);
  // All components of the object get OnDisable before the first OnDestroy, and the object's own
  // components are finished before its children's.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.enableNotified_) NotifyDisable(c);
  }
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.destroyed_) continue;
    // A component that never had OnCreate, such as one on an object that was never active, gets no
    // OnDestroy.
    if (c.created_) c.OnDestroy();
    c.destroyed_ = true;
    // Comes after OnDestroy so that calls or sequences the handler itself started are cancelled as
    // well.
    scheduler_.CancelAll(c);
    sequences_.StopAll(c);
  }
  const std::vector<SceneObject*> children = object.children_;
  for (SceneObject* child : children) DestroyNow(*child);
}

// Must run outside the hook passes: it erases from their lists without looking at running, while
// ForEachWanting counts on its members staying in place.
void World::ProcessDestroyed() {
  if (!delayed_.empty()) {
    const double now = services_.time->time();
    for (DelayedDestroy& d : delayed_) {
      // A due time of 2.1 is met at 2.0999999999, as the gap of 1e-10 lies within the tolerance.
      // The reset lets the erase below drop the entry, along with those whose target is already
      // gone.
      if (SceneObject* o = d.target.get(); o && d.due <= now + kTimeTolerance) {
        MarkForDestroy(*o);
        d.target.reset();
      }
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [](const DelayedDestroy& d) { return !d.target.get(); }),
                   delayed_.end());
  }

  // OnDestroy handlers may destroy further objects; repeat until the frame is clean. Each pass
  // looks only at what was marked, in creation order.
  std::vector<SceneObject*> marked;
  while (destroyedSomething_) {
    // Flag and queue are emptied before any handler runs, so whatever the handlers mark lands in a
    // fresh marked_ and brings another pass.
    destroyedSomething_ = false;
    marked.clear();
    marked.swap(marked_);
    std::sort(marked.begin(), marked.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->serial_ < b->serial_; });
    // An object is queued twice when two of its components are destroyed separately; sorting by
    // serial has put such duplicates side by side.
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    freed_.clear();
    for (SceneObject* o : marked) {
      if (o->destroyed_) continue;
      if (!o->destroyPending_) {
        // Components destroyed on their own.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
          Component& c = *o->components_[i];
          if (!c.destroyPending_ || c.destroyed_) continue;
          if (c.enableNotified_) NotifyDisable(c);
          if (c.created_) c.OnDestroy();
          c.destroyed_ = true;
          scheduler_.CancelAll(c);
          sequences_.StopAll(c);
        }
        continue;
      }
      // A child can be older than its parent: with serial 3 under serial 7, it comes up first, is
      // skipped here and goes when DestroyNow reaches it through the parent.
      if (o->parent_ && o->parent_->destroyPending_ && !o->parent_->destroyed_) continue;  // with its root
      DestroyNow(*o);
    }

    const auto destroyed = [](const Component* c) { return c->destroyed_; };
    // The raw pointers have to leave the start and hook lists before the components are freed, by
    // the erase below or along with their objects in Forget.
    std::erase_if(unstarted_, destroyed);
    for (HookList* list : Lists()) std::erase_if(list->members, destroyed);
    for (SceneObject* o : marked) {
      if (o->destroyed_) continue;
      std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    }
    // Detach destroyed roots of subtrees from surviving parents, then free them.
    for (SceneObject* o : freed_) {
      // Under a destroyed parent no detaching is needed, as the whole subtree is freed together.
      if (!o->parent_ || o->parent_->destroyed_) continue;
      auto& siblings = o->parent_->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
      o->parent_->MarkChanged();
      o->parent_ = nullptr;
    }
    // What this pass's handlers marked for the next one must not name an object freed now.
    std::erase_if(marked_, [](const SceneObject* o) { return o->destroyed_; });
    Forget(freed_);
  }
}

void World::Forget(const std::vector<SceneObject*>& freed) {
  if (freed.empty()) return;
  // `objects_` and `owned_` are in creation order, side by side: find each freed object by its
  // serial instead of looking at every live one.
  std::vector<bool> gone(objects_.size(), false);
  for (const SceneObject* o : freed) {
    const auto at = std::lower_bound(
        objects_.begin(), objects_.end(), o->serial_,
        [](const SceneObject* x, std::uint64_t serial) { return x->serial_ < serial; });
    if (at != objects_.end() && *at == o) gone[static_cast<std::size_t>(at - objects_.begin())] = true;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (gone[i]) continue;
    // Survivors slide down in order: with serials 0 to 3 and 1 freed, 2 moves to slot 1 and 3 to
    // slot 2. Moving into a slot that still owns a freed object destroys that object right there.
    if (kept != i) {
      objects_[kept] = objects_[i];
      owned_[kept] = std::move(owned_[i]);
    }
    ++kept;
  }
  objects_.resize(kept);
  owned_.resize(kept);  // frees the destroyed objects
}

void World::DestroyAllExceptSurvivors() {
  for (SceneObject* o : objects_) {
    // Only the root's survives_ counts; a child marked to survive under a root that is not goes
    // with it.
    if (!o->parent_ && !o->survives_) MarkForDestroy(*o);
  }
  ProcessDestroyed();
}

}  // namespace engine
