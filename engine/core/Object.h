#pragma once
// The root of everything the engine owns (scene objects and components), and `Ref`, the weak
// handle between them. A Ref reads as none once its object is destroyed, so behaviours can keep
// references to goals, cameras or models without caring who destroys them.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

class Object {
 public:
  Object() : life_(std::make_shared<Object*>(this)) {}
  virtual ~Object() { *life_ = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

 private:
  template <class T>
  friend class Ref;
  // Shared with every Ref to this object; cleared by the destructor.
  std::shared_ptr<Object*> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    static_assert(std::is_base_of_v<Object, T>, "Ref needs an engine Object");
    if (object) life_ = static_cast<const Object*>(object)->life_;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // The object, or nullptr once it was destroyed (or never set).
  T* get() const {
    if (!life_ || !*life_) return nullptr;
    return static_cast<T*>(*life_);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { life_.reset(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<Object*> life_;
};

}  // namespace engine
