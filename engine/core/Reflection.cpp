/*
 * Keeps the process-wide tables of registered component types and enumerations and answers lookups
 * in them. A type records its base by type index, and base() resolves that through the registry on
 * each call, so a base may be registered after its derived types. Member lookups and IsA walk this
 * chain from the type itself upwards and end where a base is absent or unregistered.
 */
#include "engine/core/Reflection.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

const TypeInfo* TypeInfo::base() const {
  return baseType ? TypeRegistry::Global().Find(*baseType) : nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base()) {
    // The nearest type wins: a field registered on a derived type hides one of the same name on
    // its base.
    for (const FieldInfo& f : t->fields) {
      if (f.name == fieldName) return &f;
    }
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view opName,
                                             std::optional<std::size_t> arity) const {
  for (const TypeInfo* t = this; t; t = t->base()) {
    for (const OperationInfo& op : t->operations) {
      // Without an arity, the first registered overload on the nearest type is taken.
      if (op.name == opName && (!arity || op.arity() == *arity)) return &op;
    }
  }
  return nullptr;
}

const SequenceInfo* TypeInfo::FindSequence(std::string_view sequenceName) const {
  for (const TypeInfo* t = this; t; t = t->base()) {
    for (const SequenceInfo& s : t->sequences) {
      if (s.name == sequenceName) return &s;
    }
  }
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base()) {
    if (t == &other) return true;
  }
  return false;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
  // Registering a type again returns its existing entry under the first name; the new name is not
  // indexed.
  if (auto it = byType_.find(type); it != byType_.end()) return *it->second;
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  byName_[std::move(name)] = raw;
  byType_[type] = raw;
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Component& component) const {
  if (const TypeInfo* exact = Find(std::type_index(typeid(component)))) return exact;
  // An unregistered type: the registered type it derives from, the most derived one where the
  // registered bases tell.
  const TypeInfo* best = nullptr;
  for (const auto& t : types_) {
    if (!t->isInstance || !t->isInstance(component)) continue;
    // With Base and Derived both matching, Derived wins in either order, provided it declared
    // Base; between unrelated matches the earlier registration stays.
    if (!best || t->IsA(*best)) best = t.get();
  }
  return best;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> all;
  for (const auto& t : types_) all.push_back(t.get());
  std::sort(all.begin(), all.end(),
            [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
  return all;
}

std::optional<std::int64_t> EnumInfo::ValueOf(std::string_view valueName) const {
  for (const auto& [n, v] : values) {
    if (n == valueName) return v;
  }
  return std::nullopt;
}

std::string_view EnumInfo::NameOf(std::int64_t value) const {
  for (const auto& [n, v] : values) {
    // When several names share a value, the first listed one is returned.
    if (v == value) return n;
  }
  return {};
}

EnumRegistry& EnumRegistry::Global() {
  static EnumRegistry registry;
  return registry;
}

void EnumRegistry::Add(std::type_index type, EnumInfo info) { enums_[type] = std::move(info); }

const EnumInfo* EnumRegistry::Find(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

}  // namespace engine
