/*
 * Keeps one object's place in the hierarchy, its active state and its component list, and carries
 * the effects of each change up or down the tree. Activity, change marks and watcher counts travel
 * through parent_ links towards the root, while transform notifications travel down through
 * children_. The world is told of activation only when the effective state flips, so SetActive and
 * SetParent sample it before and after their edit. watchedBelow_ has to equal the number of
 * watchers in the whole subtree, because notification skips a subtree whose count is zero.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

// Destroying the unique_ptr list needs Component as a complete type, which the header only
// forward-declares.
SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void SceneObject::MarkChanged() {
  changedBelow_ = true;
  // From the parent on even when this object is marked already: a batch's walk may have left
  // this mark (on an object it did not look into) while clearing the ones above.
  for (SceneObject* o = parent_; o && !o->changedBelow_; o = o->parent_) o->changedBelow_ = true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  MarkChanged();
  const bool isActive = activeInHierarchy();
  // Under an inactive parent the own flag flips but the effective state stays false, so the world
  // hears nothing.
  if (wasActive != isActive) world_.OnActiveChanged(*this, isActive);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // IsDescendantOf starts at the parent and so never matches the object itself, which is why
  // parent == this is tested separately.
  if (parent && (parent == this || parent->IsDescendantOf(*this))) return;
  const bool wasActive = activeInHierarchy();
  // The world pose has to be read while the old parent is still linked; afterwards the same local
  // values would give a different pose.
  const Vec3 worldPosition = transform_.position();
  const Quat worldRotation = transform_.rotation();
  const Vec3 worldScale = transform_.lossyScale();

  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The MarkChanged near the end climbs only the new chain, so the old parent is marked here.
    parent_->MarkChanged();
  }
  // The whole subtree's count leaves the old ancestors before parent_ changes and joins the new
  // ones after it.
  if (parent_) parent_->AddWatchedBelow(-watchedBelow_);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (parent_) parent_->AddWatchedBelow(watchedBelow_);

  if (keepWorldPose) {
    transform_.SetPosition(worldPosition);
    transform_.SetRotation(worldRotation);
    Vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vec3(1.0f);
    Vec3 local;
    // World scale 6 under a parent scale of 2 gives local 3. An axis on which the parent's scale
    // is 0 gets 0 instead of a division by zero.
    for (int i = 0; i < 3; ++i) local[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : 0.0f;
    transform_.SetLocalScale(local);
  }
  NotifyTransformChanged(true);
  MarkChanged();
  const bool isActive = activeInHierarchy();
  if (wasActive != isActive) world_.OnActiveChanged(*this, isActive);
}

// A watcher added twice is told twice, and each Unwatch removes one registration.
void SceneObject::Watch(TransformWatcher* watcher) {
  if (!watcher) return;
  watchers_.push_back(watcher);
  AddWatchedBelow(1);
}

void SceneObject::Unwatch(TransformWatcher* watcher) {
  auto it = std::find(watchers_.begin(), watchers_.end(), watcher);
  if (it == watchers_.end()) return;
  watchers_.erase(it);
  AddWatchedBelow(-1);
}

void SceneObject::AddWatchedBelow(int count) {
  for (SceneObject* o = this; o; o = o->parent_) o->watchedBelow_ += count;
}

void SceneObject::NotifyTransformChanged(bool reparented) {
  if (watchedBelow_ == 0) return;
  // Index loops: a watcher only records the change, but stays safe if lists grow meanwhile.
  for (std::size_t i = 0; i < watchers_.size(); ++i) watchers_[i]->OnTransformChanged(reparented);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyTransformChanged(reparented);
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (SceneObject* child : children_) {
    if (child->destroyPending_ || child->name_ != head) continue;
    if (slash == std::string_view::npos) return child;
    // For "A/B" a child named A without a B does not end the search; a later sibling also named A
    // is tried next.
    if (SceneObject* found = child->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_) {
    if (o == &ancestor) return true;
  }
  return false;
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
  const TypeInfo* type = TypeRegistry::Global().Find(typeName);
  return type ? GetComponent(*type) : nullptr;
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_) {
    if (c->destroyPending_) continue;
    if (type.isInstance && type.isInstance(*c)) return c.get();
  }
  return nullptr;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // The component must not be null. Its owner and type are set before the world registers it, and
  // a type that is already set is kept.
  raw->object_ = this;
  if (!raw->typeInfo_) raw->typeInfo_ = TypeRegistry::Global().TypeOf(*raw);
  components_.push_back(std::move(component));
  MarkChanged();
  world_.Register(*raw);
  // Only this component: awakening the whole object from inside another component's OnCreate
  // would enable that one before its OnCreate returned.
  if (!world_.inBatch() && activeInHierarchy()) world_.OnEnabledChanged(*raw);
  return raw;
}

int SceneObject::SendMessage(std::string_view operation) {
  int called = 0;
  // Index loop: an operation may add components.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    // Components live on the heap, so this pointer stays good when the list grows during the call.
    Component* c = components_[i].get();
    if (c->destroyPending_ || !c->typeInfo_) continue;
    if (const OperationInfo* op = c->typeInfo_->FindOperation(operation, 0)) {
      op->invoke(*c, {});
      ++called;
    }
  }
  return called;
}

// Called on a child, this marks the object that is the root at that moment.
void SceneObject::SurviveSceneLoads() { root().survives_ = true; }

}  // namespace engine
