/*
 * Passes a component's requests on to its world, the world's scheduler and sequences, and the
 * shared services. Operations and registered sequences are found by name through typeInfo_; when
 * that fails, the log says so and the call returns false. Nearly all of it goes through object_,
 * which is still null in a constructor, so none of these calls belong there.
 */
#include "engine/core/Component.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Delays arrive as floats, and 0.1f is a little more than 0.1: read them as the decimal they
// were written as, or a call due at 0.1 s would miss the frame that reaches 0.1 s.
double DelayFromFloat(float seconds) {
  // fmt prints the shortest decimal that reads back as the same float: 0.1f, really 0.10000000149,
  // becomes "0.1", and strtod then gives the double nearest 0.1.
  return std::strtod(fmt::format("{}", seconds).c_str(), nullptr);
}
}  // namespace

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const Services& Component::services() const { return object_->world().services(); }

std::string_view Component::typeName() const {
  return typeInfo_ ? std::string_view(typeInfo_->name) : std::string_view("(unregistered)");
}

void Component::SetEnabled(bool enabled) {
  // The world hears only of real changes, and the flag is already new when it does.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world().OnEnabledChanged(*this);
}

// The base versions clear the bit that makes the loop call the hook. An override that calls its
// base version would therefore switch itself off after the first call.
void Component::OnGuiEvent(const GuiEvent&) { hooks_ &= ~kHookGui; }
void Component::OnTriggerEnter(Collider&) { hooks_ &= ~kHookContacts; }
void Component::OnTriggerExit(Collider&) {}
void Component::OnCollisionEnter(const Collision&) {}
void Component::OnFocusChanged(bool) { hooks_ &= ~kHookFocus; }

bool Component::ScheduleCall(std::string_view operation, float delaySeconds) {
  // A negative interval means one call without repeats.
  return ScheduleRepeating(operation, delaySeconds, -1.0f);
}

bool Component::ScheduleRepeating(std::string_view operation, float delaySeconds,
                                  float intervalSeconds) {
  // The 0 asks for an operation without parameters, matching the empty argument list in the call
  // below.
  const OperationInfo* op = typeInfo_ ? typeInfo_->FindOperation(operation, 0) : nullptr;
  if (!op) {
    log().Error(fmt::format("cannot schedule '{}': {} has no operation of that name without "
                            "parameters (object '{}')",
                            operation, typeName(), object_->name()));
    return false;
  }
  // The scheduler gets an absolute game time, not a delay: 0.5 s asked for at 12.0 is due at 12.5.
  const double due = time().time() + DelayFromFloat(delaySeconds);
  // The callback holds `op` as a bare pointer, so the type's registration must outlive the
  // scheduled call. The component comes in as an argument and is not captured.
  world().scheduler().Schedule(
      *this, std::string(operation), [op](Component& c) { op->invoke(c, {}); }, due,
      intervalSeconds < 0.0f ? -1.0 : DelayFromFloat(intervalSeconds));
  return true;
}

void Component::CancelScheduled(std::string_view operation) {
  world().scheduler().Cancel(*this, operation);
}

void Component::CancelAllScheduled() { world().scheduler().CancelAll(*this); }

bool Component::IsScheduled(std::string_view operation) const {
  return world().scheduler().IsScheduled(*this, operation);
}

// Gives the frame that a sequence's first step counts towards. Between frames, a count of 0 yields
// -1, so the result has to be signed.
std::int64_t Component::StepFrame() const {
  // Started between frames (a scene loading before the first one), the first step belongs to
  // the frame before the next, so the sequence goes on in the very next frame.
  return time().frameInProgress() ? time().frameCount() : time().frameCount() - 1;
}

bool Component::StartSequence(std::string_view name) {
  const SequenceInfo* info = typeInfo_ ? typeInfo_->FindSequence(name) : nullptr;
  if (!info) {
    log().Error(fmt::format("cannot start sequence '{}': {} has no sequence of that name "
                            "(object '{}')",
                            name, typeName(), object_->name()));
    return false;
  }
  // Checked before info->start runs, so a refused start never creates the sequence.
  if (!object_->activeInHierarchy()) {
    log().Warning(fmt::format("sequence '{}' not started: object '{}' is inactive", name,
                              object_->name()));
    return false;
  }
  world().sequences().Start(*this, std::string(name), info->start(*this), time().time(),
                            StepFrame());
  return true;
}

// Needs no registration: the name is just the label for StopSequence and IsSequenceRunning. The
// sequence is taken by value, so after a refusal it is gone and the caller must make a new one.
bool Component::StartSequence(std::string_view name, Sequence sequence) {
  if (!object_->activeInHierarchy()) {
    log().Warning(fmt::format("sequence '{}' not started: object '{}' is inactive", name,
                              object_->name()));
    return false;
  }
  world().sequences().Start(*this, std::string(name), std::move(sequence), time().time(),
                            StepFrame());
  return true;
}

void Component::StopSequence(std::string_view name) { world().sequences().Stop(*this, name); }
void Component::StopAllSequences() { world().sequences().StopAll(*this); }
bool Component::IsSequenceRunning(std::string_view name) const {
  return world().sequences().IsRunning(*this, name);
}

// These dereference the service pointers unchecked, so each service must be set before a component
// asks for it.
Log& Component::log() const { return *services().log; }
Time& Component::time() const { return *services().time; }
Input& Component::input() const { return *services().input; }
PrefStore& Component::prefs() const { return *services().prefs; }
RandomSource& Component::random() const { return *services().random; }
SceneManager& Component::scenes() const { return *services().scenes; }
Application& Component::application() const { return *services().application; }

SceneObject* Component::Find(std::string_view name) const { return world().Find(name); }
SceneObject* Component::FindWithTag(std::string_view tag) const { return world().FindWithTag(tag); }
// Const, like the searches above, because the request goes to the world and changes nothing in
// this component here.
void Component::Destroy(SceneObject* target, float delaySeconds) const {
  world().Destroy(target, delaySeconds);
}
void Component::Destroy(Component* target) const { world().Destroy(target); }

}  // namespace engine
