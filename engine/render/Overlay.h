#pragma once
// Something drawn flat over the 3D picture: the interface toolkit's canvases. Overlays register
// with the renderer while enabled and are drawn in ascending sort order.

#include "engine/core/Maths.h"

namespace engine {

class DrawList2D;

class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual int sortOrder() const = 0;
  // Appends this overlay's drawing for a screen of `screenSize` pixels.
  virtual void BuildDrawList(DrawList2D& list, Vec2 screenSize) = 0;
};

}  // namespace engine
