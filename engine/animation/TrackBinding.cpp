/*
 * Ties one clip track to the live object it drives and writes the sampled value there each frame.
 * Bind does the name lookups and checks once, then shapes value_ to suit the field. Apply samples
 * and writes, handing field tracks on to ApplyField, which overwrites value_ in place and so
 * relies on the kind and length Bind gave it. The track is held by bare pointer and must outlive
 * the binding, while the object and component are checked again through their Refs at each call.
 */
#include "engine/animation/TrackBinding.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>

#include "engine/animation/PlainValues.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

// Depth first: a child's whole subtree is searched before its next sibling. With both A/C/Rotor
// and B/Rotor present and A listed first, "Rotor" gives A/C/Rotor, although B/Rotor is nearer.
SceneObject* FindDescendant(const SceneObject& parent, std::string_view name) {
  for (SceneObject* child : parent.children()) {
    // An object about to be destroyed is passed over together with everything below it, so a track
    // cannot bind to something that is on its way out.
    if (child->destroyPending()) continue;
    if (child->name() == name) return child;
    if (SceneObject* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}

// The field types a track can drive: how many numbers each takes and how they are handed over.
struct FieldShape {
  const char* typeName;
  // Both ends are allowed. They differ only for the colour types, which take three or four
  // numbers.
  int minSize, maxSize;
  AnimatedFieldForm form;
};

// The names must match the registered type names exactly. No maxSize may exceed 4 unless the
// four-float buffer in ApplyField grows with it.
constexpr FieldShape kFieldShapes[] = {
    {"float", 1, 1, AnimatedFieldForm::Float},
    {"vector2", 2, 2, AnimatedFieldForm::Floats},
    {"vector3", 3, 3, AnimatedFieldForm::Floats},
    {"vector4", 4, 4, AnimatedFieldForm::Floats},
    {"colour", 3, 4, AnimatedFieldForm::Floats},
    {"colour32", 3, 4, AnimatedFieldForm::Colour32},
    {"bool", 1, 1, AnimatedFieldForm::Bool},
    {"int", 1, 1, AnimatedFieldForm::Int},
    {"rotation", 3, 3, AnimatedFieldForm::Rotation},
};

// The result points into the constant table, so it stays valid; null means the type cannot be
// animated.
const FieldShape* ShapeOf(std::string_view typeName) {
  for (const FieldShape& s : kFieldShapes) {
    if (typeName == s.typeName) return &s;
  }
  return nullptr;
}

}  // namespace

SceneObject* FindAnimationTarget(SceneObject& animated, std::string_view path) {
  if (path.empty()) return &animated;
  if (SceneObject* child = animated.FindChild(path)) return child;
  // Only a plain name gets the deeper search. "Arm/Rotor" is not looked for under other
  // descendants.
  if (path.find('/') == std::string_view::npos) return FindDescendant(animated, path);
  return nullptr;
}

std::optional<TrackBinding> TrackBinding::Bind(const AnimationTrack& track, SceneObject& animated,
                                               std::string& error) {
  // Callers tell a missing optional target from a failure by whether the message is empty, so text
  // left from an earlier call must go.
  error.clear();
  TrackBinding binding(track);
  SceneObject* target = FindAnimationTarget(animated, track.target);
  if (!target) {
    // The optional mark excuses only a missing object. A missing component or field further down
    // is still an error.
    if (!track.optional) {
      error = fmt::format(
          "object '{}' has no child '{}' (mark the track optional = true if it "
          "may be missing)",
          animated.name(), track.target);
    }
    return std::nullopt;
  }
  binding.target_ = target;
  // The other kinds write to the object itself, so component_, field_ and value_ keep their
  // defaults.
  if (track.kind != TrackProperty::Field) return binding;

  const TypeInfo* type = TypeRegistry::Global().Find(track.componentType);
  if (!type) {
    error = fmt::format("there is no component type '{}'", track.componentType);
    return std::nullopt;
  }
  Component* component = target->GetComponent(*type);
  if (!component) {
    error = fmt::format("object '{}' has no {} component", target->name(), track.componentType);
    return std::nullopt;
  }
  const FieldInfo* field = type->FindField(track.fieldName);
  // A field without an assign function could never be written, so it is reported like one that
  // does not exist.
  if (!field || !field->assign) {
    error = fmt::format("{} has no field '{}'", track.componentType, track.fieldName);
    return std::nullopt;
  }
  const FieldShape* shape = ShapeOf(field->typeName);
  if (!shape) {
    error = fmt::format("{}.{} is a {}, which cannot be animated", track.componentType,
                        track.fieldName, field->typeName);
    return std::nullopt;
  }
  // Keys of the wrong width are refused here, so ApplyField need not check. Two numbers for a
  // vector3 give "(3 numbers) but the keys hold 2"; a colour reads "(3 or 4 numbers)".
  if (track.size < shape->minSize || track.size > shape->maxSize) {
    error =
        fmt::format("{}.{} is a {} ({}{} number{}) but the keys hold {}", track.componentType,
                    track.fieldName, field->typeName, shape->minSize,
                    shape->maxSize > shape->minSize ? fmt::format(" or {}", shape->maxSize) : "",
                    shape->maxSize > 1 ? "s" : "", track.size);
    return std::nullopt;
  }
  binding.component_ = component;
  binding.field_ = field;
  binding.form_ = shape->form;
  // Gives value_ its final kind and length. Arrays follow the track's size, not maxSize, so a
  // colour keyed with three numbers hands over three.
  switch (binding.form_) {
    case AnimatedFieldForm::Float: binding.value_ = Value::Float(0.0); break;
    case AnimatedFieldForm::Bool: binding.value_ = Value::Bool(false); break;
    case AnimatedFieldForm::Int: binding.value_ = Value::Int(0); break;
    case AnimatedFieldForm::Floats:
    case AnimatedFieldForm::Rotation:
      binding.value_ =
          Value::Array(std::vector<Value>(static_cast<std::size_t>(track.size), Value::Float(0.0)));
      break;
    case AnimatedFieldForm::Colour32:
      binding.value_ =
          Value::Array(std::vector<Value>(static_cast<std::size_t>(track.size), Value::Int(0)));
      break;
  }
  return binding;
}

ReflectResult TrackBinding::Apply(float clipTime, double playedSeconds) {
  SceneObject* target = target_.get();
  if (!target) return std::nullopt;  // destroyed since: nothing left to drive
  Transform& t = target->transform();
  const AnimationTrack& track = *track_;
  Vec3 v{0.0f};
  switch (track.kind) {
    case TrackProperty::LocalPosition:
      track.Sample(clipTime, &v.x);
      t.SetLocalPosition(v);
      return std::nullopt;
    case TrackProperty::LocalScale:
      track.Sample(clipTime, &v.x);
      t.SetLocalScale(v);
      return std::nullopt;
    case TrackProperty::LocalEulerAngles:
      t.SetLocalRotation(track.SampleRotation(clipTime));
      return std::nullopt;
    case TrackProperty::Active: {
      float on = 0.0f;
      track.Sample(clipTime, &on);
      // SetActive is called only when the state really changes; exactly 0.5 counts as on.
      if (target->activeSelf() != (on >= 0.5f)) target->SetActive(on >= 0.5f);
      return std::nullopt;
    }
    case TrackProperty::Spin: {
      // Spin adds to the current rotation instead of setting it from clipTime, so a frame in which
      // no time was played must leave the object as it is.
      if (playedSeconds <= 0.0) return std::nullopt;
      // The vector's length is the speed in degrees per second and its direction the axis. A
      // length of 3600 over 0.25 s is 900 degrees, which the fmod below cuts to 180.
      const double rate = std::sqrt(static_cast<double>(glm::dot(track.spin, track.spin)));
      // Whole turns dropped first, so that fast rotors over long frames keep their precision.
      const double degrees = std::fmod(rate * playedSeconds, 360.0);
      t.Rotate(track.spin, static_cast<float>(degrees), Space::Self);
      return std::nullopt;
    }
    case TrackProperty::Field: return ApplyField(clipTime);
  }
  return std::nullopt;
}

ReflectResult TrackBinding::ApplyField(float clipTime) {
  Component* component = component_.get();
  // The component can go while its object lives on; that counts as nothing to do, not as a
  // problem.
  if (!component) return std::nullopt;
  float numbers[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  switch (form_) {
    case AnimatedFieldForm::Float:
      track_->Sample(clipTime, numbers);
      value_.number = numbers[0];
      break;
    case AnimatedFieldForm::Bool:
      track_->Sample(clipTime, numbers, true);
      value_.boolean = numbers[0] >= 0.5f;
      break;
    case AnimatedFieldForm::Int:
      track_->Sample(clipTime, numbers);
      // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
      value_.integer = std::lround(numbers[0]);
      break;
    case AnimatedFieldForm::Floats:
      track_->Sample(clipTime, numbers);
      for (std::size_t i = 0; i < value_.items.size(); ++i) value_.items[i].number = numbers[i];
      break;
    case AnimatedFieldForm::Colour32:
      track_->Sample(clipTime, numbers);
      for (std::size_t i = 0; i < value_.items.size(); ++i) {
        // Clamped before scaling to stay within 0 to 255: 0.5 gives 127.5, stored as 128, while an
        // unclamped 1.2 would give 306.
        value_.items[i].integer = std::lround(Clamp01(numbers[i]) * 255.0f);
      }
      break;
    case AnimatedFieldForm::Rotation: {
      // The angles are worked out from the sampled rotation, so they may differ from the keyed
      // numbers while meaning the same turn. Bind allows only three numbers here, which the loop
      // relies on.
      const Vec3 euler = EulerAngles(track_->SampleRotation(clipTime));
      for (std::size_t i = 0; i < 3; ++i) value_.items[i].number = euler[static_cast<int>(i)];
      break;
    }
  }
  PlainValueContext context;
  // A refused value goes back to the caller and leaves the object unmarked.
  auto problem = field_->assign(*component, value_, context);
  // An animated field may change what the object draws (a colour, a mesh).
  if (!problem && component->attached()) component->object().MarkChanged();
  return problem;
}

}  // namespace engine
