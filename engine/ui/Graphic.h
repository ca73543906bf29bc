#pragma once
// Things a canvas draws. A Graphic (an Image, a Text) draws itself in its object's rect; a
// Selectable draws its selection frame. The canvas calls them in hierarchy order with the
// combined opacity of the CanvasGroups above.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Rect2D.h"

namespace engine {

class Canvas;
class DrawList2D;
class RectLayout;

struct UiDrawContext {
  DrawList2D& list;
  Canvas& canvas;
  float alpha = 1.0f;  // the groups' alpha product
};

class UiDrawable {
 public:
  virtual ~UiDrawable() = default;
  virtual void Draw(UiDrawContext& context) = 0;
};

class Graphic : public Component, public UiDrawable {
 public:
  Colour colour{1.0f, 1.0f, 1.0f, 1.0f};
  // Pointers stop at it (and reach the controls of its object or of its ancestors).
  bool raycastTarget = true;

  // Multiplies the colour while drawing: selectables show their state with it.
  void SetTint(Colour tint) { tint_ = tint; }
  Colour tint() const { return tint_; }
  // colour x tint, with the alpha also times `groupAlpha`.
  Colour DrawColour(float groupAlpha) const;

  // The object's RectLayout, or nullptr (then nothing is drawn).
  RectLayout* rect() const;

 protected:
  // The screen corners (bottom-left, bottom-right, top-right, top-left) of a rect given in the
  // object's local space.
  std::array<Vec2, 4> ScreenCorners(const Rect2D& local) const;

 private:
  Colour tint_{1.0f, 1.0f, 1.0f, 1.0f};
  mutable Ref<RectLayout> rect_;
};

}  // namespace engine
