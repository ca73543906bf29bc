#pragma once
// Where to draw an object between two simulation steps: physics knows it, the renderer asks for
// it. The renderer depends on this question only, not on the physics that answers it.

#include "engine/core/Maths.h"

namespace engine {

class SceneObject;

class PoseSource {
 public:
  virtual ~PoseSource() = default;
  // `alpha` (0 to 1) of the way from the object's previous to its last simulated pose; false
  // for objects that nothing simulates (they are drawn where their transform is).
  virtual bool RenderPose(const SceneObject& object, double alpha, Vec3& position, Quat& rotation) const = 0;
};

}  // namespace engine
