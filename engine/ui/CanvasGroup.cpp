/*
 * Combines the CanvasGroup settings that apply to an object: alphas multiply, while the two flags
 * stay true only if every enabled group agrees. Under adds one object's groups to a state passed
 * down a walk; At gathers them from an object up to its root.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"

namespace engine {

REGISTER_COMPONENT(CanvasGroup)
    .Setting("alpha", &CanvasGroup::alpha)
    .Setting("interactable", &CanvasGroup::interactable)
    .Setting("blocksRaycasts", &CanvasGroup::blocksRaycasts);

GroupState GroupState::Under(const SceneObject& object) const {
  GroupState state = *this;
  for (const auto& component : object.components()) {
    auto* group = dynamic_cast<const CanvasGroup*>(component.get());
    if (!group || !group->enabled() || group->destroyPending()) continue;
    // Clamping keeps a group from brightening what is above it: 0.5 under 0.5 gives 0.25, and 3
    // counts as 1.
    state.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    state.interactable = state.interactable && group->interactable;
    state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
  }
  return state;
}

GroupState GroupState::At(const SceneObject& object) {
  GroupState state;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    // Each object starts from a fresh state, so its groups are counted once.
    const GroupState own = GroupState{}.Under(*o);
    state.alpha *= own.alpha;
    state.interactable = state.interactable && own.interactable;
    state.blocksRaycasts = state.blocksRaycasts && own.blocksRaycasts;
  }
  return state;
}

}  // namespace engine
