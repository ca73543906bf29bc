#pragma once
// Controls call operations by name: a button's onClick, a slider's onValueChanged. The target is
// an object named in the scene file; the call goes to the first component of that object whose
// registered type has the operation with the right number of parameters.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/SettingTraits.h"
#include "engine/core/Value.h"

namespace engine {

class Component;

// A value written in a scene file and handed to the operation as its single argument; unset
// means the operation takes none.
struct OperationArgument {
  std::optional<Value> value;
  bool has_value() const { return value.has_value(); }
};

template <>
struct SettingTraits<OperationArgument> {
  static constexpr const char* kTypeName = "value";
  static ReflectResult Assign(OperationArgument& field, const Value& v, LoadContext&) {
    if (v.kind == Value::Kind::Table) return Expected("a single value", v);
    field.value = v;
    return std::nullopt;
  }
  static std::string Describe(const OperationArgument& a);
};

// Calls `operation` with `args` on the object named `target` (an empty name: the caller's own
// object). Active objects are found first, then inactive ones. Problems are logged as errors
// that name the caller's object, the target and the operation (`what` says which binding it
// was, "onClick"). An empty operation name calls nothing and is no error. True if called.
bool CallOperation(const Component& caller, std::string_view what, std::string_view target,
                   std::string_view operation, std::span<const Value> args);

}  // namespace engine
