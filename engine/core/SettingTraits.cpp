/*
 * Converts loaded Values and plain text into typed settings, and settings back into short text.
 * The Parse functions return success and write their result through a reference, while the Assign
 * functions return an empty result on success or a message that says what was expected. Vectors,
 * rotations and float colours all pass through AssignFloats, which accepts numeric strings and
 * writes nothing unless every element is good. References to objects are handed to the LoadContext
 * by name, with a callback that fills the field.
 */
#include "engine/core/SettingTraits.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

std::string DescribeFloat(double value) {
  if (value == 0.0) return "0";  // no "-0"
  // Narrowing to float first gives the shortest text that identifies the float: 0.1f prints as
  // 0.1, not as the longer digits of its double value.
  return fmt::format("{}", static_cast<float>(value));
}

// A string is quoted with its text, since a wrong spelling is the likely mistake; other kinds are
// only named.
std::string Expected(std::string_view what, const Value& got) {
  if (got.kind == Value::Kind::String) return fmt::format("expected {}, got \"{}\"", what, got.text);
  return fmt::format("expected {}, got {}", what, got.KindName());
}

bool ParseNumber(std::string_view text, double& out) {
  // strtod needs a terminated string, which a string_view does not promise.
  const std::string s(text);
  // Without this test empty text would pass as 0, because the end pointer would equal the end of
  // the string.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // otherwise reject a good number.
  errno = 0;
  const double d = std::strtod(s.c_str(), &end);
  // The whole text must be consumed, so "1.5x" is refused, as is "1e999" for its range. On failure
  // out keeps its value.
  if (end != s.c_str() + s.size() || errno == ERANGE) return false;
  out = d;
  return true;
}

bool ParseInteger(std::string_view text, std::int64_t& out) {
  const std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  // Base 10 is fixed: "010" is ten, while "0x10" and "1.0" stop early and are refused.
  const long long i = std::strtoll(s.c_str(), &end, 10);
  if (end != s.c_str() + s.size() || errno == ERANGE) return false;
  out = i;
  return true;
}

ReflectResult ParseFloat(std::string_view text, float& out) {
  double d = 0.0;
  if (!ParseNumber(text, d)) return fmt::format("'{}' is not a number", text);
  // strtod accepts "inf" and "nan" as numbers, so they get this far and are refused here.
  if (!std::isfinite(d)) return fmt::format("'{}' is not a finite number", text);
  // A result from StoreFinite means an error. "1e39" fits a double but exceeds the largest float,
  // about 3.4e38; the message quotes the original text.
  if (StoreFinite(d, out)) {
    return fmt::format("'{}' is too large for a float (at most {})", text, kFloatLimitText);
  }
  return std::nullopt;
}

// The match is exact and case-sensitive: "True" is refused and leaves out untouched.
bool ParseBool(std::string_view text, bool& out) {
  if (text == "true" || text == "1") {
    out = true;
    return true;
  }
  if (text == "false" || text == "0") {
    out = false;
    return true;
  }
  return false;
}

// Needs exactly count elements and room for as many floats at out. Numbers and numeric strings may
// be mixed, so [1, "2.5", 3] is accepted for a count of 3.
ReflectResult AssignFloats(float* out, int count, const Value& v) {
  if (v.kind != Value::Kind::Array || static_cast<int>(v.items.size()) != count) {
    return Expected(fmt::format("an array of {} numbers", count), v);
  }
  std::vector<float> values(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Value& item = v.items[static_cast<std::size_t>(i)];
    double d = 0.0;
    if (item.IsNumber()) {
      d = item.AsNumber();
    } else if (!(item.kind == Value::Kind::String && ParseNumber(item.text, d))) {
      return fmt::format("element {}: {}", i, Expected("a number", item));
    }
    if (auto error = StoreFinite(d, values[static_cast<std::size_t>(i)])) {
      return fmt::format("element {}: {}", i, *error);
    }
  }
  // All or nothing: a refused element leaves the whole field as it was.
  std::copy(values.begin(), values.end(), out);
  return std::nullopt;
}

std::string DescribeFloats(const float* values, int count) {
  std::string out = "(";
  for (int i = 0; i < count; ++i) {
    if (i) out += ",";
    out += DescribeFloat(values[i]);
  }
  return out + ")";
}

ReflectResult SettingTraits<Quat>::Assign(Quat& f, const Value& v, LoadContext&) {
  Vec3 euler{0.0f};
  // A rotation is given as three Euler angles, not four quaternion components. They are written
  // through a pointer to x, so y and z must follow it directly in memory.
  if (auto error = AssignFloats(&euler.x, 3, v)) return error;
  f = Euler(euler);
  return std::nullopt;
}

std::string SettingTraits<Quat>::Describe(const Quat& f) {
  // Several sets of angles describe the same rotation, so the text may differ from the angles that
  // were assigned.
  const Vec3 e = EulerAngles(f);
  return DescribeFloats(&e.x, 3);
}

namespace {

// Writes three or four bytes, so out needs room for four. A bad digit can leave earlier bytes
// already written, which is why callers pass a local array.
bool HexDigits(std::string_view text, std::uint8_t* out, int& count) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Seven characters give (7 - 1) / 2 = 3 channels and nine give 4.
  count = static_cast<int>(text.size() - 1) / 2;
  for (int i = 0; i < count; ++i) {
    unsigned value = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = text[static_cast<std::size_t>(1 + i * 2 + k)];
      unsigned digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
      // The first digit is the high one: "1F" becomes 1 * 16 + 15 = 31.
      value = value * 16 + digit;
    }
    out[i] = static_cast<std::uint8_t>(value);
  }
  return true;
}

}  // namespace

ReflectResult SettingTraits<Colour>::Assign(Colour& f, const Value& v, LoadContext&) {
  if (v.kind == Value::Kind::String) {
    // Six-digit text leaves the fourth byte alone, so alpha stays at 255, opaque.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    int count = 0;
    if (!HexDigits(v.text, bytes, count)) return Expected("a colour such as \"#RRGGBB\"", v);
    f = ToColour(Colour32{bytes[0], bytes[1], bytes[2], bytes[3]});
    return std::nullopt;
  }
  float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Anything but an array counts as 0 elements and so ends in the same error as a wrong length.
  const int count = v.kind == Value::Kind::Array ? static_cast<int>(v.items.size()) : 0;
  if (count != 3 && count != 4) return Expected("[r, g, b] or [r, g, b, a] with 0..1 channels", v);
  if (auto error = AssignFloats(c, count, v)) return error;
  f = Colour{c[0], c[1], c[2], c[3]};
  return std::nullopt;
}

std::string SettingTraits<Colour>::Describe(const Colour& f) { return DescribeFloats(&f.r, 4); }

ReflectResult SettingTraits<Colour32>::Assign(Colour32& f, const Value& v, LoadContext&) {
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  if (v.kind == Value::Kind::String) {
    int count = 0;
    if (!HexDigits(v.text, bytes, count)) return Expected("a colour such as \"#RRGGBB\"", v);
  } else {
    const int count = v.kind == Value::Kind::Array ? static_cast<int>(v.items.size()) : 0;
    if (count != 3 && count != 4) {
      return Expected("[r, g, b] or [r, g, b, a] with 0..255 channels", v);
    }
    for (int i = 0; i < count; ++i) {
      const Value& item = v.items[static_cast<std::size_t>(i)];
      // Only the Int kind passes, so 255.0 and "255" are refused. The range test comes before the
      // narrowing cast, which would turn 256 into 0.
      if (item.kind != Value::Kind::Int || item.integer < 0 || item.integer > 255) {
        return fmt::format("element {}: expected a whole number from 0 to 255", i);
      }
      bytes[i] = static_cast<std::uint8_t>(item.integer);
    }
  }
  f = Colour32{bytes[0], bytes[1], bytes[2], bytes[3]};
  return std::nullopt;
}

std::string SettingTraits<Colour32>::Describe(const Colour32& f) {
  return fmt::format("({},{},{},{})", f.r, f.g, f.b, f.a);
}

std::string DescribeObject(const SceneObject* object) { return object ? object->name() : "none"; }

ReflectResult SettingTraits<Ref<SceneObject>>::Assign(Ref<SceneObject>& field, const Value& v,
                                                      LoadContext& context) {
  if (v.kind != Value::Kind::String) return Expected("an object name", v);
  if (v.text.empty()) {
    field = nullptr;
    return std::nullopt;
  }
  // The callback holds the field by reference, so the field must stay at its address until the
  // context has finished with the callback.
  return context.ReferObject(v.text, [&field](SceneObject* object) { field = object; });
}

SceneObject* OwnerOf(const Component* component) {
  return component ? &component->object() : nullptr;
}

// The match is decided by isType, and the first fitting component in list order wins; those
// waiting for destruction are passed over.
Component* FindComponentOfType(SceneObject* object, std::type_index, bool (*isType)(Component*)) {
  if (!object) return nullptr;
  for (const auto& c : object->components()) {
    if (!c->destroyPending() && isType(c.get())) return c.get();
  }
  return nullptr;
}

}  // namespace engine
