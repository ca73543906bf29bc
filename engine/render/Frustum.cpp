#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const Mat4& m) {
  // A point is inside when -w <= x, y, z <= w in clip space; each inequality is a plane in world
  // space made of the matrix rows.
  const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (Vec4& p : planes_) {
    const float length = glm::length(Vec3(p));
    if (length > 0.0f) p /= length;
  }
}

bool Frustum::Intersects(const Bounds& b) const {
  if (b.empty) return true;
  const Vec3 centre = b.center(), extents = b.extents();
  for (const Vec4& p : planes_) {
    const float reach = std::abs(p.x) * extents.x + std::abs(p.y) * extents.y + std::abs(p.z) * extents.z;
    if (glm::dot(Vec3(p), centre) + p.w < -reach) return false;
  }
  return true;
}

bool WithinDrawDistance(Vec3 eye, const Bounds& b, float distance) {
  if (b.empty) return true;
  const Vec3 nearest = glm::clamp(eye, b.min, b.max);
  return SqrMagnitude(nearest - eye) <= distance * distance;
}

}  // namespace engine
