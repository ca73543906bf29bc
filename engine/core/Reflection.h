#pragma once
// Reflection by registration. Each component type registers, once, its settings (fields a scene
// file may set by name), its readable fields, its operations callable by name and its timed
// sequences. One registry serves scene loading, scheduled calls, named messages, button and
// slider bindings, animation events and the headless runner.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Sequence.h"
#include "engine/core/Value.h"

namespace engine {

class Asset;
class Component;
class SceneObject;

// What a setting needs while a scene or template is being loaded: object references are
// resolved once every object of the load exists; a dry run only checks that they could be.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual bool dryRun() const = 0;
  // Refers to an object by name (or "Parent/Child" path). `assign` runs later with the object.
  // Returns an error text when no such object can exist.
  virtual std::optional<std::string> ReferObject(std::string_view name,
                                                 std::function<void(SceneObject*)> assign) = 0;
  // Returns an error text when no template exists at `path`.
  virtual std::optional<std::string> CheckTemplate(std::string_view path) = 0;
  // An asset by kind and name (a sound clip, a material, ...); nullptr with `error` set if none.
  virtual std::shared_ptr<Asset> LoadAsset(std::string_view kind, std::string_view name,
                                           std::string& error) = 0;
};

// Error text, empty on success.
using ReflectResult = std::optional<std::string>;

struct FieldInfo {
  std::string name;
  std::string typeName;
  bool settable = false;  // scene files may set it (a "setting"); otherwise read-only state
  std::function<ReflectResult(Component&, const Value&, LoadContext&)> assign;
  std::function<std::string(const Component&)> describe;
};

struct OperationInfo {
  std::string name;
  std::vector<std::string> parameterTypes;
  std::function<ReflectResult(Component&, std::span<const Value>)> invoke;
  std::size_t arity() const { return parameterTypes.size(); }
};

struct SequenceInfo {
  std::string name;
  std::function<Sequence(Component&)> start;
};

class TypeInfo {
 public:
  std::string name;
  std::type_index type = typeid(void);
  std::optional<std::type_index> baseType;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<SequenceInfo> sequences;

  // Lookups search this type, then its registered bases.
  const TypeInfo* base() const;
  const FieldInfo* FindField(std::string_view fieldName) const;
  // With `arity`, only an operation of that many parameters; without, the first of that name.
  const OperationInfo* FindOperation(std::string_view opName,
                                     std::optional<std::size_t> arity = std::nullopt) const;
  const SequenceInfo* FindSequence(std::string_view sequenceName) const;
  bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Global();

  TypeInfo& Add(std::string name, std::type_index type);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  // The registered type of a component (its most derived registered type), or nullptr.
  const TypeInfo* TypeOf(const Component& component) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// Enumerations that scene files may give by name.
struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, std::int64_t>> values;
  std::optional<std::int64_t> ValueOf(std::string_view valueName) const;
  // The name of a value, or empty.
  std::string_view NameOf(std::int64_t value) const;
};

class EnumRegistry {
 public:
  static EnumRegistry& Global();
  void Add(std::type_index type, EnumInfo info);
  const EnumInfo* Find(std::type_index type) const;

 private:
  std::unordered_map<std::type_index, EnumInfo> enums_;
};

}  // namespace engine
