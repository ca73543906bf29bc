#include "engine/physics/detail/BulletHeightfield.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/physics/HeightfieldCollider.h"

namespace engine::physics_detail {

namespace {

// No axis may collapse to nothing (a flattened tile still collides).
constexpr float kMinScale = 1e-4f;

// Bullet centres a heightfield on the middle of its bounds; the collider's grid starts at its
// object's origin. A compound of one child moves it there and owns what the child reads.
class HeightfieldShape final : public btCompoundShape {
 public:
  HeightfieldShape(const HeightfieldGrid& grid, float minHeight, float maxHeight, btVector3 scaling)
      : btCompoundShape(false, 1),
        heights_(grid.heights),
        field_(grid.columns, grid.rows, heights_.data(), minHeight, maxHeight, 1, false) {
    field_.setLocalScaling(scaling);
    const btVector3 middle(static_cast<btScalar>(grid.columns - 1) * scaling.x() * btScalar(0.5),
                           (minHeight + maxHeight) * scaling.y() * btScalar(0.5),
                           static_cast<btScalar>(grid.rows - 1) * scaling.z() * btScalar(0.5));
    addChildShape(btTransform(btQuaternion::getIdentity(), middle), &field_);
  }
  ~HeightfieldShape() override { removeChildShapeByIndex(0); }

 private:
  std::vector<float> heights_;  // before the field that points into it
  btHeightfieldTerrainShape field_;
};

}  // namespace

std::unique_ptr<btCollisionShape> MakeHeightfieldShape(const HeightfieldGrid& grid, float cellSize, Vec3 scale) {
  if (!grid.Usable() || !(cellSize > 0.0f) || !std::isfinite(cellSize)) return nullptr;
  const auto [low, high] = std::minmax_element(grid.heights.begin(), grid.heights.end());
  const Vec3 s = glm::max(glm::abs(scale), Vec3(kMinScale));
  return std::make_unique<HeightfieldShape>(grid, *low, *high,
                                            btVector3(cellSize * s.x, s.y, cellSize * s.z));
}

}  // namespace engine::physics_detail
