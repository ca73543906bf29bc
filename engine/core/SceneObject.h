#pragma once
// A scene object: a name, a tag, a layer, an active flag, a place in the hierarchy, a transform
// and a list of components. Objects are owned by the World; everything else holds Refs.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class TypeInfo;
class World;

// Told when a watched object's world pose may have changed: its own transform or an ancestor's
// was set, or it or an ancestor was re-parented. Systems that mirror poses (physics) watch only
// what they mirror, so an object nobody watches costs nothing to move.
class TransformWatcher {
 public:
  virtual void OnTransformChanged(bool reparented) = 0;

 protected:
  ~TransformWatcher() = default;
};

class SceneObject final : public Object {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& world() const { return world_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // Own flag, and whether this object and every ancestor are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Activating wakes components that never ran their creation and enables the enabled ones;
  // deactivating disables them and stops their timed sequences. Children follow.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  // Re-parents (nullptr: to the root). With `keepWorldPose` the world position, rotation and
  // (as far as possible) scale stay; otherwise the local values stay. Refuses cycles.
  void SetParent(SceneObject* parent, bool keepWorldPose = true);
  // A direct child by name, or a descendant by "Child/Grandchild" path (inactive ones too).
  SceneObject* FindChild(std::string_view path) const;
  // The object at the top of this one's hierarchy.
  SceneObject& root();
  bool IsDescendantOf(const SceneObject& ancestor) const;

  // --- Components -------------------------------------------------------------------------
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Searches this object, then its descendants (depth first).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  // By registered type name (derived types count).
  Component* GetComponent(std::string_view typeName) const;
  Component* GetComponent(const TypeInfo& type) const;

  // Adds a component and, when the object is active, runs its creation and enabling at once.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  Component* AddComponent(std::unique_ptr<Component> component);

  // Calls the operation of that name (without arguments) on every component that has one.
  // Returns how many were called.
  int SendMessage(std::string_view operation);

  // Watchers hear of every change to this object's world pose (see TransformWatcher). A watcher
  // must stop watching before the object goes.
  void Watch(TransformWatcher* watcher);
  void Unwatch(TransformWatcher* watcher);

  // A root object marked so survives scene loads (with its children).
  void SurviveSceneLoads();
  bool survivesSceneLoads() const { return survives_; }

  // Destruction is deferred to the end of the frame; until then the object still exists.
  bool destroyPending() const { return destroyPending_; }

  // --- Changes below ----------------------------------------------------------------------
  // Something at this object that drawing may depend on changed (its transform, parent, active
  // flag, components or what they draw): the object and its ancestors are marked, so that a
  // StaticBatch at the root of a still subtree can tell, without looking at every object in
  // it, that nothing there changed. The engine marks what it changes itself; code that changes
  // what an object draws by other means calls this. Marking stops at an ancestor that is
  // marked already, so marks outside any batch cost next to nothing.
  void MarkChanged();
  bool changedBelow() const { return changedBelow_; }
  // Only for what reads the marks (StaticBatch), as it looks at the object.
  void ClearChanged() { changedBelow_ = false; }

 private:
  friend class World;
  friend class Transform;

  // Tells the watchers of this object and of its descendants; skips subtrees nobody watches.
  void NotifyTransformChanged(bool reparented);
  void AddWatchedBelow(int count);

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool survives_ = false;
  bool destroyPending_ = false;
  bool destroyed_ = false;  // OnDestroy has run; freed at the end of the pass
  bool changedBelow_ = true;  // see MarkChanged; a new object is unseen
  std::uint64_t serial_ = 0;  // creation order in the world
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  // Before the components: their destructors may still stop watching.
  std::vector<TransformWatcher*> watchers_;
  int watchedBelow_ = 0;  // watchers on this object and its descendants
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_{*this};
};

}  // namespace engine

#include "engine/core/SceneObject.inl"
