#pragma once
// Template members of SceneObject (they need Component complete).

#include <type_traits>

#include "engine/core/Component.h"

namespace engine {

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->destroyPending_) continue;
    if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& c : components_) {
    if (c->destroyPending_) continue;
    if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
  }
  return found;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (SceneObject* child : children_) {
    if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  AddComponent(std::unique_ptr<Component>(std::move(component)));
  return raw;
}

}  // namespace engine
