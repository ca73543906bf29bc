/*
 * Gives drawable components their final colour, a cached way to the layout on the same object, and
 * the step from a local rect to screen corners through the object's transform.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectLayout.h"

namespace engine {

REGISTER_COMPONENT(Graphic)
    .Setting("colour", &Graphic::colour)
    .Setting("raycastTarget", &Graphic::raycastTarget);

Colour Graphic::DrawColour(float groupAlpha) const {
  return Colour{colour.r * tint_.r, colour.g * tint_.g, colour.b * tint_.b,
                colour.a * tint_.a * groupAlpha};
}

RectLayout* Graphic::rect() const {
  RectLayout* r = rect_.get();
  // The cached layout is looked up again when it is gone or belongs to another object. While there
  // is none, each call searches anew, so a layout added later is found.
  if (!r || &r->object() != &object()) {
    r = object().GetComponent<RectLayout>();
    rect_ = r;
  }
  return r;
}

std::array<Vec2, 4> Graphic::ScreenCorners(const Rect2D& local) const {
  const Mat4 m = transform().localToWorldMatrix();
  const std::array<Vec2, 4> points = {local.min, Vec2(local.max.x, local.min.y), local.max,
                                      Vec2(local.min.x, local.max.y)};
  std::array<Vec2, 4> out{};
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec4 w = m * Vec4(points[i], 0.0f, 1.0f);
    out[i] = Vec2(w.x, w.y);
  }
  return out;
}

}  // namespace engine
