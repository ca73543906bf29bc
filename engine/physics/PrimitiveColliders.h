#pragma once
// Box, sphere and capsule colliders. Sizes are in the object's own units: the object's scale
// applies on top (a sphere takes the largest axis scale, a capsule the largest of the two
// across its axis for its radius). Changing a setting or the scale rebuilds the shape before
// the next step or query.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  ColliderSetting<Vec3> size{this, Vec3(1.0f)};
  ColliderShape shape() const override;
};

class SphereCollider final : public Collider {
 public:
  ColliderSetting<float> radius{this, 0.5f};
  ColliderShape shape() const override;
};

class CapsuleCollider final : public Collider {
 public:
  ColliderSetting<float> radius{this, 0.5f};
  ColliderSetting<float> height{this, 2.0f};  // end to end, caps included
  ColliderSetting<int> direction{this, 1};     // axis: 0 x, 1 y, 2 z
  ColliderShape shape() const override;
};

}  // namespace engine
