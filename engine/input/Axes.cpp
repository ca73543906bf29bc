#include "engine/input/Axes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

float ClampUnit(float value) { return std::clamp(value, -1.0f, 1.0f); }

// Steps `current` towards `target` by at most `maxDelta`, landing on `target` exactly rather
// than overshooting it.
float StepTowards(float current, float target, float maxDelta) {
  maxDelta = std::max(maxDelta, 0.0f);  // a negative rate in a settings file means "frozen"
  const float gap = target - current;
  if (std::fabs(gap) <= maxDelta) return target;
  return current + std::copysign(maxDelta, gap);
}

bool AnyHeld(const std::vector<KeyCodeValue>& keys,
             const std::function<bool(KeyCodeValue)>& isHeld) {
  return std::any_of(keys.begin(), keys.end(), [&](KeyCodeValue key) { return isHeld(key); });
}

}  // namespace

void AxisSet::Define(AxisDefinition definition) {
  Axis axis;
  axis.def = std::move(definition);
  // A redefined axis starts from rest: the old state was shaped by the old settings.
  if (Axis* existing = Find(axis.def.name)) {
    *existing = std::move(axis);
  } else {
    axes_.push_back(std::move(axis));
  }
}

bool AxisSet::Has(std::string_view name) const { return Find(name) != nullptr; }

std::vector<std::string> AxisSet::Names() const {
  std::vector<std::string> names;
  names.reserve(axes_.size());
  for (const Axis& axis : axes_) names.push_back(axis.def.name);
  return names;
}

void AxisSet::SetAnalog(std::string_view name, float value) {
  Axis* axis = Find(name);
  if (axis == nullptr) return;
  // A NaN from a misbehaving driver would otherwise stick until the next report.
  if (std::isnan(value)) value = 0.0f;
  value = ClampUnit(value);
  if (std::fabs(value) < axis->def.deadZone) value = 0.0f;
  axis->analog = axis->def.invert ? -value : value;
}

void AxisSet::Hold(std::string_view name, float value) {
  Axis* axis = Find(name);
  if (axis == nullptr) return;
  axis->held = true;
  axis->heldValue = std::isnan(value) ? 0.0f : ClampUnit(value);
}

void AxisSet::Release(std::string_view name) {
  Axis* axis = Find(name);
  if (axis == nullptr) return;
  axis->held = false;
  axis->heldValue = 0.0f;
}

void AxisSet::ResetAll() {
  for (Axis& axis : axes_) {
    axis.analog = 0.0f;
    axis.digitalSmoothed = 0.0f;
    axis.digitalRaw = 0.0f;
    axis.held = false;
    axis.heldValue = 0.0f;
  }
}

void AxisSet::Update(float dt, const std::function<bool(KeyCodeValue)>& isHeld) {
  // Also rejects NaN; a paused or stalled frame leaves every axis where it was.
  if (!(dt > 0.0f)) return;
  for (Axis& axis : axes_) {
    // Keys keep being tracked under a hold so releasing it returns to the live state.
    float raw = 0.0f;
    if (isHeld) {
      if (AnyHeld(axis.def.positive, isHeld)) raw += 1.0f;
      if (AnyHeld(axis.def.negative, isHeld)) raw -= 1.0f;
    }
    axis.digitalRaw = raw;

    float smoothed = axis.digitalSmoothed;
    if (raw != 0.0f) {
      if (axis.def.snap && smoothed * raw < 0.0f) smoothed = 0.0f;
      smoothed = StepTowards(smoothed, raw, axis.def.sensitivity * dt);
    } else {
      smoothed = StepTowards(smoothed, 0.0f, axis.def.gravity * dt);
    }
    axis.digitalSmoothed = ClampUnit(smoothed);
  }
}

float AxisSet::Get(std::string_view name) const {
  const Axis* axis = Find(name);
  if (axis == nullptr) return 0.0f;
  if (axis->held) return axis->heldValue;
  // On equal magnitudes the keys' value is used.
  return std::fabs(axis->analog) > std::fabs(axis->digitalSmoothed) ? axis->analog
                                                                     : axis->digitalSmoothed;
}

float AxisSet::GetRaw(std::string_view name) const {
  const Axis* axis = Find(name);
  if (axis == nullptr) return 0.0f;
  if (axis->held) return axis->heldValue;
  return axis->digitalRaw != 0.0f ? axis->digitalRaw : axis->analog;
}

std::vector<AxisSet::State> AxisSet::States() const {
  std::vector<State> states;
  for (const Axis& a : axes_) {
    if (a.analog == 0.0f && a.digitalSmoothed == 0.0f && a.digitalRaw == 0.0f && !a.held) continue;
    states.push_back({a.def.name, a.analog, a.digitalSmoothed, a.digitalRaw, a.held, a.heldValue});
  }
  return states;
}

void AxisSet::Restore(const std::vector<State>& states) {
  ResetAll();
  for (const State& s : states) {
    if (Axis* a = Find(s.name)) {
      a->analog = s.analog;
      a->digitalSmoothed = s.digitalSmoothed;
      a->digitalRaw = s.digitalRaw;
      a->held = s.held;
      a->heldValue = s.heldValue;
    }
  }
}

AxisSet::Axis* AxisSet::Find(std::string_view name) {
  return const_cast<Axis*>(std::as_const(*this).Find(name));
}

const AxisSet::Axis* AxisSet::Find(std::string_view name) const {
  const auto it = std::find_if(axes_.begin(), axes_.end(),
                               [&](const Axis& axis) { return axis.def.name == name; });
  return it == axes_.end() ? nullptr : &*it;
}

}  // namespace engine
