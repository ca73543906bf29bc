/*
 * Turns a camera's settings and its object's transform into view and projection matrices, and
 * converts between world points and screen pixels. The camera is listed in the renderer's registry
 * while enabled. Camera space is left-handed with +z ahead, and the viewport holds offset and size
 * as fractions of the screen. WorldToScreenPoint and ScreenPointToRay share these conventions and
 * limits, so a change to one must be matched in the other.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Registration.h"
#include "engine/core/Services.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace engine {

REGISTER_COMPONENT(Camera)
    .Setting("fieldOfView", &Camera::fieldOfView)
    .Setting("nearClipPlane", &Camera::nearClipPlane)
    .Setting("farClipPlane", &Camera::farClipPlane)
    .Setting("backgroundColour", &Camera::backgroundColour)
    .Setting("backgroundFromFog", &Camera::backgroundFromFog)
    .Setting("depth", &Camera::depth)
    .Setting("postProcessing", &Camera::postProcessing)
    .Setting("viewport", &Camera::viewport)
    .Setting("clearBackground", &Camera::clearBackground)
    .Setting("wireframe", &Camera::wireframe);

void Camera::OnEnable() {
  if (Renderer* renderer = services().renderer) renderer->registry().Add(this);
}

// Undoes OnEnable, which handed the registry a raw pointer to this camera.
void Camera::OnDisable() {
  if (Renderer* renderer = services().renderer) renderer->registry().Remove(this);
}

Vec2 Camera::screenSize() const {
  // Components made outside a world's objects (never in practice) have no services to ask.
  const Renderer* renderer = services().renderer;
  return renderer ? renderer->screenSize() : Vec2(1280.0f, 720.0f);
}

// At least one pixel, so aspect() and ScreenPointToRay never divide by zero: a viewport width of
// 0.5 on a 1280 pixel screen gives 640, and a width of 0 gives 1.
float Camera::pixelWidth() const { return std::max(screenSize().x * viewport.z, 1.0f); }
float Camera::pixelHeight() const { return std::max(screenSize().y * viewport.w, 1.0f); }
float Camera::aspect() const { return pixelWidth() / pixelHeight(); }

Mat4 Camera::projectionMatrix() const {
  // The limits keep the matrix finite: near stays above zero, far stays beyond near, and the angle
  // stays short of 180 degrees, where the tangent blows up. Near 0.3 with far 0.1 gives a far
  // plane of 0.3003.
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  const float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
  return glm::perspectiveLH_NO(glm::radians(fov), aspect(), nearPlane, farPlane);
}

Mat4 Camera::ViewMatrixFor(Vec3 position, Quat rotation) {
  // The inverse of a rotation then a translation: the transposed rotation after moving back.
  const Mat4 inverseRotation = glm::mat4_cast(glm::conjugate(glm::normalize(rotation)));
  return glm::translate(inverseRotation, -position);
}

Mat4 Camera::viewMatrix() const { return ViewMatrixFor(transform().position(), transform().rotation()); }

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec4 view = viewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = projectionMatrix() * view;
  float w = clip.w;
  // At the camera's own plane w is 0, so a tiny value avoids the division by zero. Behind the
  // camera w is negative and x and y come out mirrored; the returned z, the distance ahead, is
  // negative there too.
  if (std::abs(w) < 1e-6f) w = 1e-6f;
  const Vec2 ndc(clip.x / w, clip.y / w);
  const Vec2 screen = screenSize();
  const float x = viewport.x * screen.x + (ndc.x * 0.5f + 0.5f) * pixelWidth();
  const float y = viewport.y * screen.y + (ndc.y * 0.5f + 0.5f) * pixelHeight();
  return Vec3(x, y, view.z);
}

ScreenRay Camera::ScreenPointToRay(Vec3 screenPoint) const {
  const Vec2 screen = screenSize();
  const float ndcX = ((screenPoint.x - viewport.x * screen.x) / pixelWidth()) * 2.0f - 1.0f;
  const float ndcY = ((screenPoint.y - viewport.y * screen.y) / pixelHeight()) * 2.0f - 1.0f;
  // Must use the same clamp as projectionMatrix, or rays would miss the pixel they came from. At
  // 90 degrees halfHeight is 1, so the top edge of the viewport looks 45 degrees upwards.
  const float halfHeight = std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f);
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  // The point on the plane one unit ahead, in the camera's frame.
  const Vec3 local(ndcX * halfHeight * aspect(), ndcY * halfHeight, 1.0f);
  const Quat rotation = transform().rotation();
  ScreenRay ray;
  ray.direction = glm::normalize(rotation * local);
  // local has a z of 1, so scaling it by the near distance puts the origin on the near plane, not
  // at the camera.
  ray.origin = transform().position() + rotation * (local * nearPlane);
  return ray;
}

}  // namespace engine
