#pragma once
// The Bullet shape of a heightfield collider (physics backend only).

#include <memory>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Maths.h"

namespace engine {
struct HeightfieldGrid;
}

namespace engine::physics_detail {

// A heightfield over `grid` with cells of `cellSize`, scaled by `scale`, whose corner (0, 0)
// sits at the shape's origin; nullptr for a grid that cannot be used or a cell size that is not
// positive. The shape keeps its own copy of the heights.
std::unique_ptr<btCollisionShape> MakeHeightfieldShape(const HeightfieldGrid& grid, float cellSize, Vec3 scale);

}  // namespace engine::physics_detail
