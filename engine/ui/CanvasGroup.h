#pragma once
// A CanvasGroup fades and locks everything below it: its alpha multiplies the drawing of its
// object and every descendant, and a group that is not interactable (or does not block
// raycasts) makes the controls below it ignore the player. Nested groups combine.

#include "engine/core/Component.h"

namespace engine {

class SceneObject;

// The combined effect of every enabled group from the canvas down to an object.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  // This state with the object's own enabled groups applied.
  GroupState Under(const SceneObject& object) const;
  // Found by walking up from `object` to the top of its hierarchy.
  static GroupState At(const SceneObject& object);
};

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
