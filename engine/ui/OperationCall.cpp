/*
 * Finds an object by name and calls a named operation on one of its components through the
 * registered type information. Each component is asked in turn for an operation of that name and
 * argument count, and the first match decides the result. Failures are logged through the calling
 * component and reported as false.
 */
#include "engine/ui/OperationCall.h"

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

// Gives the argument as short text. Kinds without a case of their own show only the name of their
// kind.
std::string SettingTraits<OperationArgument>::Describe(const OperationArgument& a) {
  if (!a.value) return "none";
  const Value& v = *a.value;
  switch (v.kind) {
    case Value::Kind::Bool: return v.boolean ? "true" : "false";
    case Value::Kind::Int: return fmt::format("{}", v.integer);
    case Value::Kind::Float: return DescribeFloat(v.number);
    case Value::Kind::String: return v.text;
    default: return v.KindName();
  }
}

bool CallOperation(const Component& caller, std::string_view what, std::string_view target,
                   std::string_view operation, std::span<const Value> args) {
  if (operation.empty()) return false;
  SceneObject* object = &caller.object();
  if (!target.empty()) {
    object = caller.world().Find(target);
    if (!object) object = caller.world().FindAny(target);
  }
  if (!object) {
    caller.log().Error(fmt::format("{} of '{}': there is no object '{}' to call '{}' on", what,
                                   caller.object().name(), target, operation));
    return false;
  }
  for (const auto& component : object->components()) {
    // A component about to be destroyed is passed over, so a later one with the same operation can
    // still take the call.
    if (component->destroyPending()) continue;
    const TypeInfo* type = component->typeInfo();
    // Components without type information cannot be matched and are skipped.
    const OperationInfo* op = type ? type->FindOperation(operation, args.size()) : nullptr;
    if (!op) continue;
    // A result that holds a value is an error message. A failed call ends the search: no other
    // component is tried, so an operation never runs on two of them.
    if (ReflectResult error = op->invoke(*component, args)) {
      caller.log().Error(fmt::format("{} of '{}': calling '{}' on '{}' ({}) failed: {}", what,
                                     caller.object().name(), operation, object->name(),
                                     type->name, *error));
      return false;
    }
    return true;
  }
  caller.log().Error(fmt::format(
      "{} of '{}': no component of '{}' has an operation '{}' taking {} argument(s)", what,
      caller.object().name(), object->name(), operation, args.size()));
  return false;
}

}  // namespace engine
