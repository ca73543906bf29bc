#pragma once
// The placement of a scene object: local position, rotation and scale relative to its parent,
// and the world pose derived from the parent chain. Every rotation follows the conventions in
// Maths.h.

#include <cstdint>

#include "engine/core/Maths.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  // --- Local ------------------------------------------------------------------------------
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }

  // --- World ------------------------------------------------------------------------------
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  // The world scale as far as a scale can express it (exact without rotated, non-uniformly
  // scaled parents).
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return ForwardOf(rotation()); }
  Vec3 up() const { return UpOf(rotation()); }
  Vec3 right() const { return RightOf(rotation()); }

  Mat4 localMatrix() const;
  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 localPoint) const;
  Vec3 InverseTransformPoint(Vec3 worldPoint) const;
  Vec3 TransformDirection(Vec3 localDirection) const;
  Vec3 InverseTransformDirection(Vec3 worldDirection) const;

  // --- Turning and moving -----------------------------------------------------------------
  // About an axis through the object's own position; Self: the axis in the object's frame.
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
  // By Euler angles (yaw, then pitch, then roll), in the object's frame or the world's.
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  // About a world axis through a world point (moves the object as well as turning it).
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  // Turns so that forward points at `target`, with `worldUp` as the up hint.
  void LookAt(Vec3 target, Vec3 worldUp = kWorldUp);
  void Translate(Vec3 offset, Space space = Space::Self);

  // Grows with every change of this transform (not of its parents); lets systems such as
  // physics notice when game code moved an object.
  std::uint64_t changeCount() const { return changeCount_; }

 private:
  const Transform* parentTransform() const;

  SceneObject& owner_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_ = IdentityRotation();
  Vec3 localScale_{1.0f};
  std::uint64_t changeCount_ = 0;
};

}  // namespace engine
