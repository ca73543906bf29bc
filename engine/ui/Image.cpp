/*
 * Draws one quad per image, coloured and optionally textured. The layout's local rect is first
 * fitted to the texture's proportions, then cut to the fill amount, and only then turned into
 * screen corners, so the fill is a share of the fitted picture and not of the whole rect.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectLayout.h"

namespace engine {

REGISTER_ENUM(ImageFill, {"Whole", ImageFill::Whole}, {"Horizontal", ImageFill::Horizontal},
              {"Vertical", ImageFill::Vertical});

REGISTER_COMPONENT(Image)
    .Base<Graphic>()
    .Setting("texture", &Image::texture)
    .Setting("preserveAspect", &Image::preserveAspect)
    .Setting("fill", &Image::fill)
    .Setting("fillAmount", &Image::fillAmount);

Rect2D Image::DrawnRect() const {
  const RectLayout* layout = rect();
  if (!layout) return Rect2D{};
  Rect2D r = layout->localRect();
  // Both texture sizes must be positive, since the ratio is used as a divisor.
  if (preserveAspect && texture && texture->width() > 0 && texture->height() > 0) {
    const float aspect = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
    const Vec2 s = r.size();
    Vec2 fitted = s;
    // A square texture in a 200 x 100 rect has aspect 1; 200 > 100, so the width shrinks to 100
    // and the height stays.
    if (s.x > s.y * aspect) {
      fitted.x = s.y * aspect;
    } else {
      fitted.y = s.x / aspect;
    }
    const Vec2 c = r.centre();
    r = Rect2D{c - fitted * 0.5f, c + fitted * 0.5f};
  }
  return r;
}

void Image::Draw(UiDrawContext& context) {
  if (!rect()) return;
  Rect2D r = DrawnRect();
  Vec2 uvMax(1.0f);
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill == ImageFill::Horizontal) {
    // The rect and its texture coordinates shrink by the same amount, so the picture is cut off
    // rather than squeezed.
    r.max.x = r.min.x + r.width() * amount;
    uvMax.x = amount;
  } else if (fill == ImageFill::Vertical) {
    r.max.y = r.min.y + r.height() * amount;
    uvMax.y = amount;
  }
  if (r.width() <= 0.0f || r.height() <= 0.0f) return;
  context.list.AddQuad(ScreenCorners(r),
                       {Vec2(0.0f), Vec2(uvMax.x, 0.0f), uvMax, Vec2(0.0f, uvMax.y)},
                       DrawColour(context.alpha), texture);
}

}  // namespace engine
