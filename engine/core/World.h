#pragma once
// Every live scene object, and the per-frame passes over their components. The frame loop
// (engine/app/FrameLoop.cpp) calls the passes in its documented order.

#include <array>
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
  // The components that may still want one hook, in creation order. A component leaves its
  // list once the hook's base implementation ran (it does not override it) or it is destroyed,
  // so a pass costs what runs, not every component of the world.
  struct HookList {
    std::uint8_t hook = 0;
    std::vector<Component*> members;
    bool running = false;  // a pass is walking it: no compaction underneath it
  };
  template <class Fn>
  void ForEachRunnable(HookList& list, Fn&& fn);
  template <class Fn>
  void ForEachWanting(HookList& list, Fn&& fn);
  static void Compact(HookList& list);
  std::array<HookList*, 6> Lists() {
    return {&beforePhysics_, &physics_, &frame_, &late_, &gui_, &focus_};
  }
  // Objects freed by this pass of ProcessDestroyed leave `objects_` and `owned_`.
  void Forget(const std::vector<SceneObject*>& freed);

  Services services_;
  std::vector<SceneObject*> objects_;       // creation order; owned via `owned_`
  std::vector<std::unique_ptr<SceneObject>> owned_;
  HookList beforePhysics_, physics_, frame_, late_, gui_, focus_;
  std::vector<Component*> unstarted_;       // creation order; not yet started
  // Marked for destruction (objects, and the owners of components destroyed on their own)
  // since the last pass of ProcessDestroyed.
  std::vector<SceneObject*> marked_;
  std::vector<SceneObject*> freed_;  // by the current pass of ProcessDestroyed
  std::uint64_t nextSerial_ = 0;
  std::vector<DelayedDestroy> delayed_;
  Scheduler scheduler_;
  SequenceRunner sequences_;
  int batchDepth_ = 0;
  bool destroyedSomething_ = false;
};

}  // namespace engine
