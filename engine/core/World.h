#pragma once
// Every live scene object, and the per-frame passes over their components. The frame loop
// (engine/app/FrameLoop.cpp) calls the passes in its documented order.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/core/SequenceRunner.h"
#include "engine/core/Services.h"

namespace engine {

class Component;
class SceneObject;
struct GuiEvent;

class World {
 public:
  explicit World(const Services& services);
  ~World();  // destroys every object, calling their components' OnDisable and OnDestroy
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const Services& services() const { return services_; }
  // The application swaps a backend (a real renderer for the null one, say).
  void SetServices(const Services& services) { services_ = services; }

  // A new active root object at the origin.
  SceneObject* CreateObject(std::string name);
  // Deferred: the object and its children go at the end of the frame (or after `delaySeconds`
  // of game time).
  void Destroy(SceneObject* object, float delaySeconds = 0.0f);
  void Destroy(Component* component);

  // Active objects only, first in creation order. A name with '/' is a path from a root.
  SceneObject* Find(std::string_view name) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  // Inactive objects too (tools and the headless runner).
  SceneObject* FindAny(std::string_view name) const;
  // Every object, in creation order.
  const std::vector<SceneObject*>& objects() const { return objects_; }
  std::vector<SceneObject*> roots() const;
  std::size_t objectCount() const { return objects_.size(); }

  // While a batch of objects is being built (a scene or a template instance), components added
  // to it wait for `Awaken` so that their settings are in place before OnCreate runs.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch() { --batchDepth_; }
  bool inBatch() const { return batchDepth_ > 0; }
  // Runs OnCreate and OnEnable, in hierarchy order, for components of `root`'s active subtree
  // that have not had them.
  void Awaken(SceneObject& root);

  Scheduler& scheduler() { return scheduler_; }
  SequenceRunner& sequences() { return sequences_; }

  // --- Frame passes -----------------------------------------------------------------------
  void RunPendingStarts();
  void RunBeforePhysics();
  void RunPhysicsStep();
  void RunFrameUpdate();
  // Scheduled calls, then timed sequences; nothing runs while game time stands still.
  void RunScheduledAndSequences();
  void RunLateUpdate();
  void RunGuiEvent(const GuiEvent& event);
  void RunFocusChanged(bool focused);
  // Destroys what was marked (and what came due), at the end of the frame.
  void ProcessDestroyed();
  // Scene change: destroys every root not marked to survive, at once.
  void DestroyAllExceptSurvivors();

  // --- Used by SceneObject and Component ---------------------------------------------------
  void Register(Component& component);
  void OnActiveChanged(SceneObject& object, bool active);
  void OnEnabledChanged(Component& component);

 private:
  struct DelayedDestroy;
  void MarkForDestroy(SceneObject& object);
  void DestroyNow(SceneObject& object);
  void NotifyEnable(Component& c);
  void NotifyDisable(Component& c);
  template <class Fn>
  void ForEachRunnable(std::uint8_t hook, Fn&& fn);

  Services services_;
  std::vector<SceneObject*> objects_;       // creation order; owned via `owned_`
  std::vector<std::unique_ptr<SceneObject>> owned_;
  std::vector<Component*> components_;      // creation order
  std::vector<DelayedDestroy> delayed_;
  Scheduler scheduler_;
  SequenceRunner sequences_;
  int batchDepth_ = 0;
  bool destroyedSomething_ = false;
};

}  // namespace engine
