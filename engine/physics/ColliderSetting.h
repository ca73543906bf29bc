#pragma once
// A collider setting that reads and assigns as its value but tells the physics which collider
// changed, so that a sync looks at that collider's shape again instead of comparing every
// collider's shape on every sync.

#include <string>
#include <utility>

#include "engine/core/SettingTraits.h"

namespace engine {

class Collider;
// The physics looks at the collider again at the next sync (Collider.cpp).
void NoteColliderSettingChanged(Collider& owner);

template <class T>
class ColliderSetting {
 public:
  // Declared in the collider as `ColliderSetting<float> radius{this, 0.5f};`.
  ColliderSetting(Collider* owner, T value) : owner_(owner), value_(value) {}
  ColliderSetting(const ColliderSetting&) = delete;
  ColliderSetting& operator=(const ColliderSetting& other) { return *this = other.value_; }
  ColliderSetting& operator=(const T& value) {
    value_ = value;
    if (owner_) NoteColliderSettingChanged(*owner_);
    return *this;
  }
  operator const T&() const { return value_; }  // NOLINT
  const T& get() const { return value_; }
  template <class I>
  auto operator[](I i) const -> decltype(std::declval<const T&>()[i]) {
    return value_[i];
  }

 private:
  Collider* owner_;
  T value_;
};

// Arithmetic and comparisons as on the value itself (vector operators are templates, which never
// look through a conversion).
#define DRONE_COLLIDER_SETTING_OPERATOR(op)                                                    \
  template <class T, class U>                                                                  \
  auto operator op(const ColliderSetting<T>& a, const U& b)->decltype(a.get() op b) {          \
    return a.get() op b;                                                                       \
  }                                                                                            \
  template <class T, class U>                                                                  \
  auto operator op(const U& a, const ColliderSetting<T>& b)->decltype(a op b.get()) {          \
    return a op b.get();                                                                       \
  }                                                                                            \
  template <class T, class U>                                                                  \
  auto operator op(const ColliderSetting<T>& a, const ColliderSetting<U>& b)                   \
      ->decltype(a.get() op b.get()) {                                                         \
    return a.get() op b.get();                                                                 \
  }
DRONE_COLLIDER_SETTING_OPERATOR(+)
DRONE_COLLIDER_SETTING_OPERATOR(-)
DRONE_COLLIDER_SETTING_OPERATOR(*)
DRONE_COLLIDER_SETTING_OPERATOR(/)
DRONE_COLLIDER_SETTING_OPERATOR(==)
DRONE_COLLIDER_SETTING_OPERATOR(!=)
DRONE_COLLIDER_SETTING_OPERATOR(<)
DRONE_COLLIDER_SETTING_OPERATOR(>)
DRONE_COLLIDER_SETTING_OPERATOR(<=)
DRONE_COLLIDER_SETTING_OPERATOR(>=)
#undef DRONE_COLLIDER_SETTING_OPERATOR

template <class T>
struct SettingTraits<ColliderSetting<T>> {
  static constexpr const char* kTypeName = SettingTraits<T>::kTypeName;
  static ReflectResult Assign(ColliderSetting<T>& field, const Value& v, LoadContext& context) {
    T value = field.get();
    ReflectResult error = SettingTraits<T>::Assign(value, v, context);
    if (!error) field = value;
    return error;
  }
  static std::string Describe(const ColliderSetting<T>& field) {
    return SettingTraits<T>::Describe(field.get());
  }
};

}  // namespace engine
