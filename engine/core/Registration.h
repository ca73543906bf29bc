/*
 * Turns member pointers into type-erased functions stored in the global registry, so callers
 * holding just a Component and a name can set fields, call operations and start sequences. A
 * registration macro defines a static TypeRegistrar whose constructor adds the type's entry; the
 * chained calls then fill that entry. This runs during static initialisation, in no fixed order
 * between .cpp files, which works because the registries are created on first use and bases are
 * recorded by type index.
 */
#pragma once
// Registering a component type, once, in its .cpp file:
//
//   REGISTER_BEHAVIOUR(ChaseCam)
//       .Setting("Target", &ChaseCam::Target)
//       .Setting("followSpeed", &ChaseCam::followSpeed)
//       .Field("lerpSpeed", &ChaseCam::lerpSpeed)       // readable state, not settable
//       .Operation("SetQuality", &ChaseCam::SetQuality)
//       .Sequence("Expand", &PanelExpander::Expand);
//
// Settings are what scene files set by name; operations are callable by name from scheduled
// calls, named messages, controls, animation events and the headless runner.

#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingTraits.h"

namespace engine {

// Converting an operation's argument from a value (scripts pass text, data files typed values).
template <class T>
struct ArgTraits {
  using Stored = std::decay_t<T>;
  static ReflectResult From(const Value& v, Stored& out) {
    // No load is in progress here to resolve object or asset references, so a conversion that asks
    // for one gets an error text.
    struct NoReferences : LoadContext {
      bool dryRun() const override { return false; }
      std::optional<std::string> ReferObject(std::string_view, std::function<void(SceneObject*)>) override {
        return "operation arguments cannot refer to objects";
      }
      std::optional<std::string> CheckTemplate(std::string_view) override { return std::nullopt; }
      std::shared_ptr<Asset> LoadAsset(std::string_view, std::string_view, std::string& error) override {
        error = "operation arguments cannot name assets";
        return nullptr;
      }
    } context;
    return SettingTraits<Stored>::Assign(out, v, context);
  }
};

template <class C, class R, class... A, std::size_t... I>
ReflectResult InvokeWith(C& self, R (C::*fn)(A...), [[maybe_unused]] std::span<const Value> args,
                         std::index_sequence<I...>) {
  // Arguments are converted into values held here for the whole call, so reference parameters bind
  // to live objects; each stored type must be default-constructible.
  std::tuple<typename ArgTraits<A>::Stored...> converted;
  ReflectResult error;
  ((error ? void() : void(error = ArgTraits<A>::From(args[I], std::get<I>(converted)))), ...);
  // The first failed conversion skips the later ones and fn is not called, so a bad argument
  // leaves the component as it was.
  if (error) return error;
  (self.*fn)(std::get<I>(converted)...);
  return std::nullopt;
}

template <class T>
class TypeRegistrar {
 public:
  explicit TypeRegistrar(std::string name)
      : info_(&TypeRegistry::Global().Add(std::move(name), typeid(T))) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    // Types that are abstract or lack a default constructor keep create empty.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info_->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    // dynamic_cast also accepts classes derived from T, which lets TypeOf match an unregistered
    // component to its registered base.
    info_->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  }

  // Settings and fields of a registered base type are found through it.
  template <class B>
  TypeRegistrar& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_->baseType = std::type_index(typeid(B));
    return *this;
  }

  template <class C, class F>
  TypeRegistrar& Setting(std::string name, F C::*member) {
    return AddField(std::move(name), member, true);
  }
  template <class C, class F>
  TypeRegistrar& Field(std::string name, F C::*member) {
    return AddField(std::move(name), member, false);
  }

  template <class C, class R, class... A>
  TypeRegistrar& Operation(std::string name, R (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>);
    OperationInfo op;
    op.name = std::move(name);
    (op.parameterTypes.push_back(SettingTraits<typename ArgTraits<A>::Stored>::kTypeName), ...);
    op.invoke = [fn](Component& c, std::span<const Value> args) -> ReflectResult {
      // Keeps args[I] in InvokeWith within the span: a two-parameter operation given one value
      // returns "takes 2 argument(s), got 1".
      if (args.size() != sizeof...(A)) {
        return fmt::format("takes {} argument(s), got {}", sizeof...(A), args.size());
      }
      return InvokeWith<C>(static_cast<C&>(static_cast<T&>(c)), fn, args,
                           std::index_sequence_for<A...>{});
    };
    info_->operations.push_back(std::move(op));
    return *this;
  }

  template <class C>
  TypeRegistrar& Sequence(std::string name, ::engine::Sequence (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    SequenceInfo s;
    s.name = std::move(name);
    s.start = [fn](Component& c) { return (static_cast<C&>(static_cast<T&>(c)).*fn)(); };
    info_->sequences.push_back(std::move(s));
    return *this;
  }

  const TypeInfo& info() const { return *info_; }

 private:
  template <class C, class F>
  TypeRegistrar& AddField(std::string name, F C::*member, bool settable) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = SettingTraits<F>::kTypeName;
    f.settable = settable;
    // Filled in for read-only fields too, without testing settable, so callers must check that
    // flag. The cast goes through T because member may belong to a base C that is not itself a
    // Component; c must really be a T, as static_cast does not check.
    f.assign = [member](Component& c, const Value& v, LoadContext& context) {
      return SettingTraits<F>::Assign(static_cast<C&>(static_cast<T&>(c)).*member, v, context);
    };
    f.describe = [member](const Component& c) {
      return SettingTraits<F>::Describe(static_cast<const C&>(static_cast<const T&>(c)).*member);
    };
    info_->fields.push_back(std::move(f));
    return *this;
  }

  // Stays valid as more types register, because the registry owns each TypeInfo through a
  // unique_ptr and growth moves just the pointers. Copies of a registrar share the entry.
  TypeInfo* info_;
};

template <class E>
bool RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
  static_assert(std::is_enum_v<E>);
  EnumInfo info;
  info.name = std::move(name);
  for (const auto& [n, v] : values) info.values.emplace_back(n, static_cast<std::int64_t>(v));
  EnumRegistry::Global().Add(typeid(E), std::move(info));
  // The result gives REGISTER_ENUM a static to initialise, which is what makes the call run.
  return true;
}

}  // namespace engine

// Two steps are needed so __LINE__ is expanded before pasting: when it is 12, the name becomes
// engineRegistrar_12, not engineRegistrar___LINE__.
#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)

// Registers a component type under its C++ name (or under `name` with REGISTER_COMPONENT_AS).
#define REGISTER_BEHAVIOUR(T)                                                \
  [[maybe_unused]] static const ::engine::TypeRegistrar<T> ENGINE_CONCAT( \
      engineRegistrar_, __LINE__) = ::engine::TypeRegistrar<T>(#T)
#define REGISTER_COMPONENT(T) REGISTER_BEHAVIOUR(T)
#define REGISTER_COMPONENT_AS(T, name)                                       \
  [[maybe_unused]] static const ::engine::TypeRegistrar<T> ENGINE_CONCAT( \
      engineRegistrar_, __LINE__) = ::engine::TypeRegistrar<T>(name)

// REGISTER_ENUM(Drone, {"None", Drone::None}, {"Micro_CX", Drone::Micro_CX}, ...)
#define REGISTER_ENUM(E, ...)                                              \
  [[maybe_unused]] static const bool ENGINE_CONCAT(engineEnum_, __LINE__) = \
      ::engine::RegisterEnum<E>(#E, {__VA_ARGS__})
