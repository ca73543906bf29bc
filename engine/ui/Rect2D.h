#pragma once
// An axis-aligned rectangle: in a control's own local space (reference units) or on the screen
// (pixels from the bottom-left, y up).

#include "engine/core/Maths.h"

namespace engine {

struct Rect2D {
  Vec2 min{0.0f};
  Vec2 max{0.0f};

  Vec2 size() const { return max - min; }
  Vec2 centre() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  // Edges count as inside, so neighbouring controls leave no gap between them.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // The point at fractions `t` across the rectangle ((0, 0) bottom-left, (1, 1) top-right).
  Vec2 PointAt(Vec2 t) const { return min + size() * t; }
};

}  // namespace engine
