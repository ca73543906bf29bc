#pragma once
// How a field of each type is set from a data-file value and shown as text. Specialise
// `SettingTraits<T>` for a new field type (engine parts add clips, textures, materials).

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <fmt/core.h>

#include "engine/core/Asset.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Value.h"

namespace engine {

class SceneObject;

// `Enable` lets one partial specialisation serve a whole family of types. When its enable_if
// condition holds it yields void, which matches the default argument; otherwise the specialisation
// drops out. The conditions must therefore not overlap, or a field type would match two of them
// and fail to compile.
template <class T, class Enable = void>
struct SettingTraits;  // no default: a field type without traits does not compile

// Numbers shown the shortest way that reads back exactly.
std::string DescribeFloat(double value);
std::string Expected(std::string_view what, const Value& got);
// Parses script text into a number / bool (scripts give every argument as text).
bool ParseNumber(std::string_view text, double& out);
bool ParseInteger(std::string_view text, std::int64_t& out);
bool ParseBool(std::string_view text, bool& out);

inline constexpr const char* kFloatLimitText = "3.4028235e+38 either way";

// Every number from a file, a script or an argument becomes a float or double through here: NaN,
// the infinities and numbers too large for T (which the conversion would turn into infinity) are
// refused with the reason, and `out` is left as it was.
template <class T>
ReflectResult StoreFinite(double value, T& out) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  if (!std::isfinite(value)) return fmt::format("expected a finite number, got {}", value);
  if constexpr (std::is_same_v<T, float>) {
    // Halfway past the largest float rounds up to infinity; just below it rounds down to the
    // largest float, which is how that float is written out ("3.4028235e+38").
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    if (std::abs(value) >= kRoundsToInfinity) {
      return fmt::format("{} is too large for a float (at most {})", value, kFloatLimitText);
    }
  }
  out = static_cast<T>(value);
  return std::nullopt;
}
// Refuses a whole number that T cannot hold.
template <class T>
ReflectResult CheckIntegerRange(std::int64_t i) {
  if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      (i > 0 && static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
    return fmt::format("{} is out of range ({} to {})", i, +std::numeric_limits<T>::min(),
                       +std::numeric_limits<T>::max());
  }
  return std::nullopt;
}
// A script number as a float: text that ParseNumber reads, and finite as a float. Messages quote
// the text as written ("'1e39' is too large for a float ...").
ReflectResult ParseFloat(std::string_view text, float& out);

template <>
struct SettingTraits<bool> {
  static constexpr const char* kTypeName = "bool";
  static ReflectResult Assign(bool& field, const Value& v, LoadContext&) {
    if (v.kind == Value::Kind::Bool) {
      field = v.boolean;
      return std::nullopt;
    }
    // Of the whole numbers only 0 and 1 count as a bool. 2 falls through to the error, and so does
    // 1.0, because its kind is Float.
    if (v.kind == Value::Kind::Int && (v.integer == 0 || v.integer == 1)) {
      field = v.integer == 1;
      return std::nullopt;
    }
    if (v.kind == Value::Kind::String && ParseBool(v.text, field)) return std::nullopt;
    return Expected("true or false", v);
  }
  static std::string Describe(bool b) { return b ? "true" : "false"; }
};

template <class T>
struct SettingTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* kTypeName = "int";
  static ReflectResult Assign(T& field, const Value& v, LoadContext&) {
    std::int64_t i = 0;
    if (v.kind == Value::Kind::Int) {
      i = v.integer;
    } else if (v.kind == Value::Kind::Float && std::floor(v.number) == v.number &&
               std::abs(v.number) < 9e15) {
      i = static_cast<std::int64_t>(v.number);
    } else if (!(v.kind == Value::Kind::String && ParseInteger(v.text, i))) {
      return Expected("a whole number", v);
    }
    if (auto error = CheckIntegerRange<T>(i)) return error;
    field = static_cast<T>(i);
    return std::nullopt;
  }
  static std::string Describe(T value) { return fmt::format("{}", +value); }
};

template <class T>
struct SettingTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr const char* kTypeName = "float";
  static ReflectResult Assign(T& field, const Value& v, LoadContext&) {
    double d = 0.0;
    if (v.IsNumber()) {
      d = v.AsNumber();
    } else if (!(v.kind == Value::Kind::String && ParseNumber(v.text, d))) {
      return Expected("a number", v);
    }
    return StoreFinite(d, field);
  }
  static std::string Describe(T value) { return DescribeFloat(static_cast<double>(value)); }
};

template <>
struct SettingTraits<std::string> {
  static constexpr const char* kTypeName = "string";
  static ReflectResult Assign(std::string& field, const Value& v, LoadContext&) {
    // Numbers and booleans are refused here and not turned into text. An empty string is an
    // ordinary value for this type, unlike for the reference types below, where it clears the
    // field.
    if (v.kind != Value::Kind::String) return Expected("a string", v);
    field = v.text;
    return std::nullopt;
  }
  static std::string Describe(const std::string& s) { return s; }
};

// Fixed-size float vectors: an array of N numbers.
ReflectResult AssignFloats(float* out, int count, const Value& v);
std::string DescribeFloats(const float* values, int count);

template <>
struct SettingTraits<Vec2> {
  static constexpr const char* kTypeName = "vector2";
  // Passing the address of x treats the vector as an array of floats, so the components must lie
  // next to each other in memory in x, y order. The three- and four-component versions rely on the
  // same layout.
  static ReflectResult Assign(Vec2& f, const Value& v, LoadContext&) { return AssignFloats(&f.x, 2, v); }
  static std::string Describe(const Vec2& f) { return DescribeFloats(&f.x, 2); }
};
template <>
struct SettingTraits<Vec3> {
  static constexpr const char* kTypeName = "vector3";
  static ReflectResult Assign(Vec3& f, const Value& v, LoadContext&) { return AssignFloats(&f.x, 3, v); }
  static std::string Describe(const Vec3& f) { return DescribeFloats(&f.x, 3); }
};
template <>
struct SettingTraits<Vec4> {
  static constexpr const char* kTypeName = "vector4";
  static ReflectResult Assign(Vec4& f, const Value& v, LoadContext&) { return AssignFloats(&f.x, 4, v); }
  static std::string Describe(const Vec4& f) { return DescribeFloats(&f.x, 4); }
};
// A rotation is written as Euler angles in degrees.
template <>
struct SettingTraits<Quat> {
  static constexpr const char* kTypeName = "rotation";
  static ReflectResult Assign(Quat& f, const Value& v, LoadContext&);
  static std::string Describe(const Quat& f);
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct SettingTraits<Colour> {
  static constexpr const char* kTypeName = "colour";
  static ReflectResult Assign(Colour& f, const Value& v, LoadContext&);
  static std::string Describe(const Colour& f);
};
// 8-bit colours: [r, g, b] or [r, g, b, a] in 0..255, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct SettingTraits<Colour32> {
  static constexpr const char* kTypeName = "colour32";
  static ReflectResult Assign(Colour32& f, const Value& v, LoadContext&);
  static std::string Describe(const Colour32& f);
};

// Enumerations: by registered value name, or by number.
template <class E>
struct SettingTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kTypeName = "enum";
  static ReflectResult Assign(E& field, const Value& v, LoadContext&) {
    const EnumInfo* info = EnumRegistry::Global().Find(typeid(E));
    std::int64_t i = 0;
    if (v.kind == Value::Kind::String && info) {
      if (auto value = info->ValueOf(v.text)) {
        field = static_cast<E>(*value);
        return std::nullopt;
      }
      // Scripts give numbers as text too.
      if (ParseInteger(v.text, i)) {
        if (auto error = CheckIntegerRange<std::underlying_type_t<E>>(i)) return error;
        field = static_cast<E>(i);
        return std::nullopt;
      }
      std::string names;
      for (const auto& [n, value] : info->values) names += (names.empty() ? "" : ", ") + n;
      return fmt::format("'{}' is not a value of {} (one of: {})", v.text, info->name, names);
    }
    if (v.kind == Value::Kind::Int) {
      i = v.integer;
    } else if (!(v.kind == Value::Kind::String && ParseInteger(v.text, i))) {
      return Expected(info ? "a value name of " + info->name : std::string("a number"), v);
    }
    if (auto error = CheckIntegerRange<std::underlying_type_t<E>>(i)) return error;
    field = static_cast<E>(i);
    return std::nullopt;
  }
  static std::string Describe(E value) {
    const auto number = static_cast<std::int64_t>(value);
    if (const EnumInfo* info = EnumRegistry::Global().Find(typeid(E))) {
      if (auto name = info->NameOf(number); !name.empty()) return std::string(name);
    }
    return fmt::format("{}", number);
  }
};

// A reference to a scene object, written as its name (or "Parent/Child" path).
std::string DescribeObject(const SceneObject* object);

template <>
struct SettingTraits<Ref<SceneObject>> {
  static constexpr const char* kTypeName = "object";
  static ReflectResult Assign(Ref<SceneObject>& field, const Value& v, LoadContext& context);
  static std::string Describe(const Ref<SceneObject>& r) { return DescribeObject(r.get()); }
};

// A reference to a component: the component of that type on the named object.
SceneObject* OwnerOf(const Component* component);
// `isType` is a plain function pointer, so this search can be an ordinary function while the
// template below supplies the cast to its own T.
Component* FindComponentOfType(SceneObject* object, std::type_index type, bool (*isType)(Component*));

template <class T>
struct SettingTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr const char* kTypeName = "component";
  static ReflectResult Assign(Ref<T>& field, const Value& v, LoadContext& context) {
    if (v.kind != Value::Kind::String) return Expected("an object name", v);
    if (v.text.empty()) {
      field = nullptr;
      return std::nullopt;
    }
    // The callback holds a reference to `field` and may run after Assign has returned. The field
    // must stay at the same address until then, which is why the array traits size their vector
    // before setting elements.
    return context.ReferObject(v.text, [&field](SceneObject* object) {
      // The static_cast is valid because the lambda accepts a component only if it really is a T;
      // FindComponentOfType must return nothing that the lambda refused. A null result leaves the
      // reference null.
      field = static_cast<T*>(FindComponentOfType(object, typeid(T), [](Component* c) {
        return dynamic_cast<T*>(c) != nullptr;
      }));
    });
  }
  // Shows the name of the owning object, which is also the form that Assign reads.
  static std::string Describe(const Ref<T>& r) { return DescribeObject(OwnerOf(r.get())); }
};

// A template by resource path ("Drones/HX4"); checked when the scene loads.
struct TemplateRef {
  std::string path;
  bool empty() const { return path.empty(); }
  // Equality compares the path text, so two spellings of one path count as different.
  friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

template <>
struct SettingTraits<TemplateRef> {
  static constexpr const char* kTypeName = "template";
  static ReflectResult Assign(TemplateRef& field, const Value& v, LoadContext& context) {
    if (v.kind != Value::Kind::String) return Expected("a template path", v);
    if (!v.text.empty()) {
      // The check comes before the write, so a refused path leaves the field as it was. An empty
      // path skips the check and clears the reference.
      if (auto error = context.CheckTemplate(v.text)) return error;
    }
    field.path = v.text;
    return std::nullopt;
  }
  static std::string Describe(const TemplateRef& t) { return t.path.empty() ? "none" : t.path; }
};

// An asset by name (T is an Asset with a kAssetKind); "" is none.
template <class T>
struct SettingTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static constexpr const char* kTypeName = "asset";
  static ReflectResult Assign(std::shared_ptr<T>& field, const Value& v, LoadContext& context) {
    if (v.kind != Value::Kind::String) return Expected(std::string("the name of a ") + T::kAssetKind, v);
    if (v.text.empty()) {
      field = nullptr;
      return std::nullopt;
    }
    std::string error;
    std::shared_ptr<Asset> asset = context.LoadAsset(T::kAssetKind, v.text, error);
    // A message from the loader takes precedence; the general "no ... named" text is used only
    // when the load failed without giving a reason.
    if (!asset) return error.empty() ? fmt::format("no {} named '{}'", T::kAssetKind, v.text) : error;
    // The loader is asked by kind name and returns a plain Asset, so the cast confirms that the
    // object is a T. The field is written only after this, and a failed load keeps the previous
    // asset.
    auto typed = std::dynamic_pointer_cast<T>(asset);
    if (!typed) return fmt::format("'{}' is not a {}", v.text, T::kAssetKind);
    field = std::move(typed);
    return std::nullopt;
  }
  static std::string Describe(const std::shared_ptr<T>& asset) {
    return asset ? asset->name() : std::string("none");
  }
};

// Arrays of any settable type.
template <class T>
struct SettingTraits<std::vector<T>> {
  static constexpr const char* kTypeName = "array";
  static ReflectResult Assign(std::vector<T>& field, const Value& v, LoadContext& context) {
    if (v.kind != Value::Kind::Array) return Expected("an array", v);
    // Elements may register late-bound references to themselves, so size the array first.
    field.clear();
    // After the clear, resize fills the array with default elements, so no old entry shows
    // through. Growing the vector later would move its elements and break references held to them.
    field.resize(v.items.size());
    for (std::size_t i = 0; i < v.items.size(); ++i) {
      ReflectResult error;
      if constexpr (std::is_same_v<T, bool>) {
        // std::vector<bool> hands out proxies, not bool&.
        bool element = false;
        error = SettingTraits<bool>::Assign(element, v.items[i], context);
        field[i] = element;
      } else {
        error = SettingTraits<T>::Assign(field[i], v.items[i], context);
      }
      // Stops at the first bad item: earlier elements keep their new values and later ones stay at
      // their defaults. Indices count from 0, and nested arrays chain the prefix, as in "element
      // 1: element 0: ...".
      if (error) return fmt::format("element {}: {}", i, *error);
    }
    return std::nullopt;
  }
  static std::string Describe(const std::vector<T>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
      // The separator goes before each element but the first, so an empty array reads "[]" and two
      // elements "[1, 2]".
      if (i) out += ", ";
      if constexpr (std::is_same_v<T, bool>) {
        out += SettingTraits<bool>::Describe(static_cast<bool>(values[i]));
      } else {
        out += SettingTraits<T>::Describe(values[i]);
      }
    }
    return out + "]";
  }
};

}  // namespace engine
