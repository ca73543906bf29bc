/*
 * Keeps an object's pose relative to its parent and works out world values on demand by recursing
 * up the parent chain. No world value is cached, so each read costs more the deeper the object
 * sits. World setters convert to local space and end in the local setters, which mark the owner
 * changed, count the set and notify it.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

const Transform* Transform::parentTransform() const {
  const SceneObject* parent = owner_.parent();
  return parent ? &parent->transform() : nullptr;
}

void Transform::SetLocalPosition(Vec3 p) {
  // Drawing only cares about real moves; systems that count every set read changeCount.
  if (!(p == localPosition_)) owner_.MarkChanged();
  localPosition_ = p;
  ++changeCount_;
  owner_.NotifyTransformChanged(false);
}

void Transform::SetLocalRotation(Quat q) {
  const float length = glm::length(q);
  // A zero-length quaternion has no direction to normalise, so it becomes identity.
  const Quat next = length > 0.0f ? q / length : IdentityRotation();
  if (!(next == localRotation_)) owner_.MarkChanged();
  localRotation_ = next;
  ++changeCount_;
  owner_.NotifyTransformChanged(false);
}

void Transform::SetLocalScale(Vec3 s) {
  if (!(s == localScale_)) owner_.MarkChanged();
  localScale_ = s;
  ++changeCount_;
  owner_.NotifyTransformChanged(false);
}

// Applied to a point, this scales first, then rotates, then translates.
Mat4 Transform::localMatrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorldMatrix() const {
  const Transform* parent = parentTransform();
  return parent ? parent->localToWorldMatrix() * localMatrix() : localMatrix();
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
  const Transform* parent = parentTransform();
  return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* parent = parentTransform();
  return parent ? glm::normalize(parent->rotation() * localRotation_) : localRotation_;
}

// Multiplies scales axis by axis and ignores rotation. Under a parent scaled (2, 1, 1), a child
// turned 90 degrees about z still reports (2, 1, 1), though its own y axis is the stretched one.
Vec3 Transform::lossyScale() const {
  const Transform* parent = parentTransform();
  return parent ? parent->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 p) {
  const Transform* parent = parentTransform();
  // For an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) is stored as local (2, 0,
  // 0).
  SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
  const Transform* parent = parentTransform();
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(parent ? glm::inverse(parent->rotation()) * q : q);
}

// Runs two local setters, so it counts and notifies twice.
void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(Vec3 localPoint) const {
  return Vec3(localToWorldMatrix() * Vec4(localPoint, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 worldPoint) const {
  return Vec3(worldToLocalMatrix() * Vec4(worldPoint, 1.0f));
}

Vec3 Transform::TransformDirection(Vec3 localDirection) const {
  return rotation() * localDirection;
}

Vec3 Transform::InverseTransformDirection(Vec3 worldDirection) const {
  return glm::inverse(rotation()) * worldDirection;
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  const Quat turn = AngleAxis(degrees, axis);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
  const Quat turn = Euler(eulerDegrees);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  const Quat turn = AngleAxis(degrees, axis);
  // Swings the offset from the point: a half turn about y around (1, 0, 0) takes (3, 0, 0) to (-1,
  // 0, 0).
  SetPosition(point + turn * (position() - point));
  SetRotation(turn * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  const Vec3 direction = target - position();
  // A target at the object's own position gives no direction, so the rotation stays.
  if (SqrMagnitude(direction) <= 0.0f) return;
  SetRotation(LookRotation(direction, worldUp));
}

void Transform::Translate(Vec3 offset, Space space) {
  // A Self offset is rotated but not scaled, so its length is in world units.
  SetPosition(position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

}  // namespace engine
