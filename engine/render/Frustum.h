#pragma once
// What a camera can see: the six planes of its view volume, and the culling decisions made
// against them and the draw distance.

#include <array>

#include "engine/core/Maths.h"
#include "engine/core/Mesh.h"

namespace engine {

class Frustum {
 public:
  // From a world-to-clip matrix (OpenGL clip space, depth -1..1).
  explicit Frustum(const Mat4& viewProjection);
  // False only when the box lies wholly outside one of the planes (a box near a corner may
  // pass though it is outside: that costs a draw, never a missing object). Empty bounds pass.
  bool Intersects(const Bounds& worldBounds) const;

 private:
  std::array<Vec4, 6> planes_;  // inside: dot(plane.xyz, p) + plane.w >= 0
};

// Whether any part of the box lies within `distance` of `eye`.
bool WithinDrawDistance(Vec3 eye, const Bounds& worldBounds, float distance);

}  // namespace engine
