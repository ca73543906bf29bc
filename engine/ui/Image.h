#pragma once
// A coloured rectangle, or a texture tinted by the colour, filling the object's rect. It turns
// with the object (the goal arrow spins in the screen plane). Disabling the component hides it.

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

enum class ImageFill { Whole, Horizontal, Vertical };

class Image : public Graphic {
 public:
  std::shared_ptr<Texture> texture;  // none: a plain colour rectangle
  // Keeps the texture's width-to-height ratio, fitted inside the rect and centred.
  bool preserveAspect = false;
  // Shows only a part of the image from the left (Horizontal) or the bottom (Vertical): bars.
  ImageFill fill = ImageFill::Whole;
  float fillAmount = 1.0f;

  // The part of the rect the image covers, in the object's local space.
  Rect2D DrawnRect() const;
  void Draw(UiDrawContext& context) override;
};

}  // namespace engine
