#pragma once
// The base of every component: engine parts (cameras, bodies, labels) and the game's
// behaviours. The engine calls the hooks below at fixed points of the frame (see
// engine/app/FrameLoop.cpp for the order):
//
//   OnCreate      once, when the component comes to life on an active object (for an object
//                 created inactive: when it is first activated), after its settings are set
//   OnEnable      after OnCreate, and whenever it becomes enabled on an active object
//   OnStart       once, before its first physics step or frame update
//   OnPhysicsStep every physics step (fixed length, game time)
//   OnFrame       every frame
//   OnLateFrame   every frame, after frame updates, sequences and scheduled calls
//   OnGuiEvent    for each immediate-mode GUI event (layout, repaint, every key event)
//   OnTriggerEnter / OnTriggerExit / OnCollisionEnter: physics contacts
//   OnFocusChanged when the window gains or loses focus
//   OnDisable     when it becomes disabled or its object inactive, and before OnDestroy
//   OnDestroy     once, when it (or its object) is destroyed
//
// Hooks that a type does not override cost nothing after their first call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {

class Application;
class Collider;
class Input;
class Log;
class PrefStore;
class RandomSource;
class SceneManager;
class SceneObject;
class Time;
class Transform;
class TypeInfo;
class World;
struct Collision;
struct GuiEvent;
struct Services;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& object() const { return *object_; }
  // On an object yet (a component made by code is not until it is added).
  bool attached() const { return object_ != nullptr; }
  Transform& transform() const;
  World& world() const;
  const Services& services() const;
  const TypeInfo* typeInfo() const { return typeInfo_; }
  // The registered type name, or "(unregistered)".
  std::string_view typeName() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an active object, and brought to life.
  bool isActiveAndEnabled() const { return enableNotified_; }
  bool started() const { return started_; }
  // Destroy was called; the component goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  // --- Hooks ------------------------------------------------------------------------------
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // Once a frame, after input is applied and before the frame's physics steps (even when the
  // frame has none): for behaviours that turn the frame's input into what the steps use, so
  // that input acts in the first step after it arrived.
  virtual void OnBeforePhysics() { hooks_ &= ~kHookBeforePhysics; }
  virtual void OnPhysicsStep() { hooks_ &= ~kHookPhysics; }
  virtual void OnFrame() { hooks_ &= ~kHookFrame; }
  virtual void OnLateFrame() { hooks_ &= ~kHookLate; }
  virtual void OnGuiEvent(const GuiEvent& event);
  virtual void OnTriggerEnter(Collider& other);
  virtual void OnTriggerExit(Collider& other);
  virtual void OnCollisionEnter(const Collision& collision);
  virtual void OnFocusChanged(bool focused);
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // --- Scheduled calls by operation name, on game time --------------------------------------
  // The operation must be registered for this type without parameters; otherwise the log says
  // so and nothing is scheduled (false).
  bool ScheduleCall(std::string_view operation, float delaySeconds);
  // First call after `delaySeconds`, then every `intervalSeconds`.
  bool ScheduleRepeating(std::string_view operation, float delaySeconds, float intervalSeconds);
  void CancelScheduled(std::string_view operation);
  void CancelAllScheduled();
  bool IsScheduled(std::string_view operation) const;

  // --- Timed sequences by name ------------------------------------------------------------
  // Starts a registered sequence; its first step runs before this returns. Refused (false, with
  // a log line) on an inactive object or for an unknown name.
  bool StartSequence(std::string_view name);
  // Starts a sequence made by the caller, under a name by which it can be stopped.
  bool StartSequence(std::string_view name, Sequence sequence);
  // Stops every running sequence of this component started under that name.
  void StopSequence(std::string_view name);
  void StopAllSequences();
  bool IsSequenceRunning(std::string_view name) const;

  // --- Conveniences for behaviours ------------------------------------------------------------
  Log& log() const;
  Time& time() const;
  Input& input() const;
  PrefStore& prefs() const;
  RandomSource& random() const;
  SceneManager& scenes() const;
  Application& application() const;
  // Active objects by name or "Parent/Child" path; nullptr when none.
  SceneObject* Find(std::string_view name) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  // Deferred to the end of the frame (or `delaySeconds` of game time later).
  void Destroy(SceneObject* target, float delaySeconds = 0.0f) const;
  void Destroy(Component* target) const;

  // Hook bits: cleared when the base implementation runs, so the loop skips the hook afterwards.
  static constexpr std::uint8_t kHookFrame = 1, kHookPhysics = 2, kHookLate = 4, kHookGui = 8,
                                kHookContacts = 16, kHookFocus = 32, kHookBeforePhysics = 64;
  bool WantsHook(std::uint8_t hook) const { return (hooks_ & hook) != 0; }

 private:
  friend class SceneObject;
  friend class World;
  std::int64_t StepFrame() const;

  SceneObject* object_ = nullptr;
  const TypeInfo* typeInfo_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool enableNotified_ = false;
  bool started_ = false;
  bool destroyPending_ = false;
  bool destroyed_ = false;
  std::uint8_t hooks_ = 0xFF;
};

// Game behaviours derive from this; it is a component like any other.
class Behaviour : public Component {};

}  // namespace engine
