#pragma once
// Tolerant comparisons for vectors and rotations, shared by the engine's tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Maths.h"

namespace engine::test {

inline ::testing::AssertionResult VecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  const Vec3 d = actual - expected;
  if (std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance && std::abs(d.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                       << ") is not within " << tolerance << " of ("
                                       << expected.x << ", " << expected.y << ", " << expected.z
                                       << ")";
}

// Same rotation, whatever the quaternions' signs: the body axes land in the same places.
inline ::testing::AssertionResult SameRotation(Quat actual, Quat expected,
                                               float tolerance = 1e-4f) {
  const float gap = std::max({glm::length(ForwardOf(actual) - ForwardOf(expected)),
                              glm::length(UpOf(actual) - UpOf(expected)),
                              glm::length(RightOf(actual) - RightOf(expected))});
  if (gap <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ: body axes move by up to " << gap;
}

}  // namespace engine::test
