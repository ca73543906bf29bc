#pragma once
// Delivering interface events: the listeners of one kind on an object, and the nearest object
// (the hit one or an ancestor) that has any.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

template <class Listener>
bool HasListener(const SceneObject& object) {
  for (const auto& c : object.components()) {
    if (c->isActiveAndEnabled() && !c->destroyPending() && dynamic_cast<Listener*>(c.get())) return true;
  }
  return false;
}

// `hit` or its nearest ancestor with an enabled listener of that kind; nullptr when none.
template <class Listener>
SceneObject* FindListenerObject(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->parent()) {
    if (HasListener<Listener>(*o)) return o;
  }
  return nullptr;
}

// Calls `fn` on each enabled listener of that kind on `object` (none for nullptr). The list is
// taken first: a handler may add or remove components.
template <class Listener, class Fn>
void SendTo(SceneObject* object, Fn&& fn) {
  if (!object) return;
  std::vector<Ref<Component>> targets;
  for (const auto& c : object->components()) {
    if (c->isActiveAndEnabled() && !c->destroyPending() && dynamic_cast<Listener*>(c.get())) {
      targets.emplace_back(c.get());
    }
  }
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;  // an earlier handler switched it off
    fn(*dynamic_cast<Listener*>(c));
  }
}

}  // namespace engine
