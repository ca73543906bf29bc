#pragma once
// Between the engine's GLM types and Bullet's (physics backend only). Both read coordinates and
// rotations the same way, so values map one to one.

#include <btBulletDynamicsCommon.h>

#include "engine/core/Maths.h"

namespace engine::physics_detail {

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToVec(const btVector3& v) {
  return Vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const btQuaternion& q) {
  return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
              static_cast<float>(q.z()));
}
inline btTransform ToBt(Vec3 position, Quat rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace engine::physics_detail
