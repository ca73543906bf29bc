#pragma once
// The rectangle of an interface object under a canvas, in the usual anchor model.
//
// The anchors are fractions of the parent's rect (anchorMin = anchorMax: a point; different:
// a stretched box). The rect's size is the anchor box's size plus sizeDelta. The pivot is the
// point of the rect (fractions of its size) that sits at the object's local position; when the
// layout is applied that position becomes the anchor box's point at the pivot fractions plus
// anchoredPosition. Everything is in reference units of the parent's local space.
//
// The layout is applied when the component comes to life, again at its start if nothing moved
// the object meanwhile, and whenever the canvas changes size. In between the transform is the
// behaviours' to move. worldRect() and the corners follow the transform (position, scale and
// rotation about the pivot), so they are always where the object is drawn.

#include <array>

#include "engine/core/Component.h"
#include "engine/ui/Rect2D.h"

namespace engine {

class Canvas;

class RectLayout : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  // The rect's size in reference units.
  Vec2 size() const;
  // The rect in the object's own local space (the pivot at the origin).
  Rect2D localRect() const;
  // The parent's rect in the parent's local space: a canvas's rect, a parent RectLayout's, or
  // an empty rect at the origin of a parent without either.
  Rect2D parentRect() const;
  // The local position the anchors give (what ApplyLayout sets).
  Vec2 LayoutPosition() const;
  void ApplyLayout();

  // Screen pixels: the four corners (bottom-left, bottom-right, top-right, top-left of the
  // unrotated rect) and their bounding box.
  std::array<Vec2, 4> worldCorners() const;
  Rect2D worldRect() const;
  // A screen point over the rect (rotation honoured). With `minimumSize` (reference units) a
  // smaller rect counts as that large around its centre: touch targets stay big enough.
  bool ContainsScreenPoint(Vec2 screenPoint, float minimumSize = 0.0f) const;
  // A screen point in the object's local space (reference units; the pivot at the origin).
  Vec2 ScreenToLocal(Vec2 screenPoint) const;
  // A point of the local space on the screen.
  Vec2 LocalToScreen(Vec2 localPoint) const;

  // Setters that lay out again at once.
  void SetAnchors(Vec2 min, Vec2 max);
  void SetAnchoredPosition(Vec2 position);
  void SetSizeDelta(Vec2 delta) { sizeDelta = delta; }

  Canvas* canvas() const;

  void OnCreate() override;
  void OnStart() override;

 private:
  // The transform's change count right after the last layout, to see whether anything moved it.
  std::uint64_t appliedChange_ = 0;
  bool applied_ = false;
};

}  // namespace engine
