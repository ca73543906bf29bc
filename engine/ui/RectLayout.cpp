/*
 * Computes rectangles from anchors and moves the object to the place they give. Sizes are worked
 * out on demand by asking the parent's rect, which may ask its own parent in turn, up to a canvas
 * or an object with neither. Only the position is written to the transform; the size is never
 * stored there. Screen queries go through the transform, so they include movement made after the
 * last layout.
 */
#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

REGISTER_COMPONENT(RectLayout)
    .Setting("anchorMin", &RectLayout::anchorMin)
    .Setting("anchorMax", &RectLayout::anchorMax)
    .Setting("pivot", &RectLayout::pivot)
    .Setting("anchoredPosition", &RectLayout::anchoredPosition)
    .Setting("sizeDelta", &RectLayout::sizeDelta);

namespace {

// The canvas is asked first, so on an object that has both, its rect wins over the layout's.
Rect2D RectOf(const SceneObject& object) {
  if (const Canvas* canvas = object.GetComponent<Canvas>()) return canvas->localRect();
  if (const RectLayout* rect = object.GetComponent<RectLayout>()) return rect->localRect();
  return Rect2D{};
}

}  // namespace

Rect2D RectLayout::parentRect() const {
  const SceneObject* parent = object().parent();
  return parent ? RectOf(*parent) : Rect2D{};
}

Vec2 RectLayout::size() const {
  if (const Canvas* own = object().GetComponent<Canvas>()) return own->size();
  // Anchors 0 and 1 across a parent 800 wide with a sizeDelta of -20 give 780; equal anchors leave
  // just sizeDelta.
  return (anchorMax - anchorMin) * parentRect().size() + sizeDelta;
}

Rect2D RectLayout::localRect() const {
  if (const Canvas* own = object().GetComponent<Canvas>()) return own->localRect();
  const Vec2 s = size();
  // A width of 100 runs from -50 to 50 with the pivot at 0.5, and from 0 to 100 with the pivot at
  // 0.
  return Rect2D{-pivot * s, (Vec2(1.0f) - pivot) * s};
}

Vec2 RectLayout::LayoutPosition() const {
  const Rect2D parent = parentRect();
  const Vec2 boxMin = parent.PointAt(anchorMin);
  const Vec2 boxMax = parent.PointAt(anchorMax);
  // In a parent running from -400 to 400, both anchors at 1 put the box at 400, and an
  // anchoredPosition of -10 gives 390.
  return boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
}

void RectLayout::ApplyLayout() {
  if (object().GetComponent<Canvas>()) return;  // a canvas places itself
  const Vec2 p = LayoutPosition();
  const Vec3 current = transform().localPosition();
  transform().SetLocalPosition(Vec3(p.x, p.y, current.z));
  // Must be read after the move above, so that the layout's own change is not taken for someone
  // else's in OnStart.
  appliedChange_ = transform().changeCount();
  applied_ = true;
}

void RectLayout::OnCreate() { ApplyLayout(); }

void RectLayout::OnStart() {
  // Code that built the object may have set the anchors after it came to life; a behaviour
  // that already moved it keeps its place.
  if (!applied_ || transform().changeCount() == appliedChange_) ApplyLayout();
}

void RectLayout::SetAnchors(Vec2 min, Vec2 max) {
  anchorMin = min;
  anchorMax = max;
  ApplyLayout();
}

void RectLayout::SetAnchoredPosition(Vec2 position) {
  anchoredPosition = position;
  ApplyLayout();
}

std::array<Vec2, 4> RectLayout::worldCorners() const {
  const Rect2D r = localRect();
  const Mat4 m = transform().localToWorldMatrix();
  const std::array<Vec2, 4> local = {r.min, Vec2(r.max.x, r.min.y), r.max, Vec2(r.min.x, r.max.y)};
  std::array<Vec2, 4> out{};
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec4 w = m * Vec4(local[i], 0.0f, 1.0f);
    out[i] = Vec2(w.x, w.y);
  }
  return out;
}

Rect2D RectLayout::worldRect() const {
  const auto corners = worldCorners();
  // Starts from a real corner; a zero rect would stretch the bounds to the screen's origin.
  Rect2D r{corners[0], corners[0]};
  for (const Vec2& c : corners) {
    r.min = glm::min(r.min, c);
    r.max = glm::max(r.max, c);
  }
  return r;
}

Vec2 RectLayout::ScreenToLocal(Vec2 screenPoint) const {
  // The screen point is given the object's own depth, so for an object turned only in the screen
  // plane it lies in the rect's plane.
  const Vec3 local = transform().InverseTransformPoint(Vec3(screenPoint, transform().position().z));
  return Vec2(local.x, local.y);
}

Vec2 RectLayout::LocalToScreen(Vec2 localPoint) const {
  const Vec3 world = transform().TransformPoint(Vec3(localPoint, 0.0f));
  return Vec2(world.x, world.y);
}

bool RectLayout::ContainsScreenPoint(Vec2 screenPoint, float minimumSize) const {
  const Vec3 scale = transform().lossyScale();
  // A scale this close to zero cannot be inverted usefully, so a collapsed object is never hit.
  if (std::abs(scale.x) < 1e-6f || std::abs(scale.y) < 1e-6f) return false;
  Rect2D r = localRect();
  // Half the shortfall goes to each side: a 30 x 60 rect with a minimum of 44 grows by 7 left and
  // right, and not at all in height.
  const Vec2 grow = glm::max(Vec2(minimumSize) - r.size(), Vec2(0.0f)) * 0.5f;
  r.min -= grow;
  r.max += grow;
  const Vec2 p = ScreenToLocal(screenPoint);
  return std::isfinite(p.x) && std::isfinite(p.y) && r.Contains(p);
}

Canvas* RectLayout::canvas() const { return Canvas::Of(object()); }

}  // namespace engine
