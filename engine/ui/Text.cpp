/*
 * Draws a string as textured glyph quads, laid out in the object's local space and moved to the
 * screen by its world matrix. Layout() picks a font face for the size on the screen and lays the
 * text out again only when its key differs from the stored one. Draw calls it first, then takes
 * the atlas from the face in that key. Colour and effects are applied while drawing, so changing
 * them costs no new layout.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectLayout.h"

namespace engine {

// Both spellings of the middle alignment map to the same value.
REGISTER_ENUM(TextAlign, {"TopLeft", TextAlign::TopLeft}, {"Top", TextAlign::Top},
              {"TopRight", TextAlign::TopRight}, {"Left", TextAlign::Left},
              {"Centre", TextAlign::Centre}, {"Center", TextAlign::Centre},
              {"Right", TextAlign::Right}, {"BottomLeft", TextAlign::BottomLeft},
              {"Bottom", TextAlign::Bottom}, {"BottomRight", TextAlign::BottomRight});
REGISTER_ENUM(TextEffect, {"None", TextEffect::None}, {"Outline", TextEffect::Outline},
              {"Shadow", TextEffect::Shadow});

REGISTER_COMPONENT(Text)
    .Base<Graphic>()
    .Setting("text", &Text::text)
    .Setting("font", &Text::font)
    .Setting("fontSize", &Text::fontSize)
    .Setting("alignment", &Text::alignment)
    .Setting("lineSpacing", &Text::lineSpacing)
    .Setting("wrap", &Text::wrap)
    .Setting("tabularDigits", &Text::tabularDigits)
    .Setting("effect", &Text::effect)
    .Setting("effectColour", &Text::effectColour)
    .Setting("effectDistance", &Text::effectDistance)
    .Operation("SetText", &Text::SetText);

Text::Text() { raycastTarget = false; }

bool Text::LayoutKey::operator==(const LayoutKey& o) const {
  // A field that affects the layout has to be compared here, or changing it would leave the old
  // glyphs in place. The face is compared by address.
  return text == o.text && face == o.face && rect.min == o.rect.min && rect.max == o.rect.max &&
         style.fontSize == o.style.fontSize && style.align == o.style.align &&
         style.lineSpacing == o.style.lineSpacing && style.wrap == o.style.wrap &&
         style.tabularDigits == o.style.tabularDigits;
}

Font& Text::ResolveFont() {
  if (font) {
    if (std::string warning = font->TakeWarning(); !warning.empty()) log().Warning(warning);
    return *font;
  }
  // The fallback is resolved once and kept, while an assigned font is checked on each call and
  // takes precedence.
  if (!resolved_) {
    if (Canvas* canvas = Canvas::Of(object())) {
      resolved_ = canvas->defaultFont();
    } else {
      resolved_ = Font::FromFile(DefaultFontFile());
      if (std::string warning = resolved_->TakeWarning(); !warning.empty()) log().Warning(warning);
    }
  }
  return *resolved_;
}

void Text::OnCreate() { ResolveFont(); }

const TextLayoutResult& Text::Layout() {
  // Baked at the size the text is drawn at on the screen.
  const float screenScale = std::abs(transform().lossyScale().y);
  const FontFace& face = ResolveFont().Face(fontSize * screenScale);
  LayoutKey key;
  key.text = text;
  key.style.fontSize = fontSize;
  key.style.align = alignment;
  key.style.lineSpacing = lineSpacing;
  key.style.wrap = wrap;
  key.style.tabularDigits = tabularDigits;
  const RectLayout* layout = rect();
  key.rect = layout ? layout->localRect() : Rect2D{};
  key.face = &face;
  if (!laidOut_ || !(key == key_)) {
    layout_ = LayOutText(text, face, key.style, key.rect);
    key_ = std::move(key);
    laidOut_ = true;
  }
  return layout_;
}

Vec2 Text::preferredSize() {
  const TextLayoutResult& l = Layout();
  return Vec2(l.width, l.height);
}

void Text::Draw(UiDrawContext& context) {
  if (text.empty()) return;
  const TextLayoutResult& l = Layout();
  if (l.glyphs.empty() || !key_.face) return;
  const std::shared_ptr<Texture>& atlas = key_.face->atlas;
  const Mat4 m = transform().localToWorldMatrix();
  auto emit = [&](Vec2 offset, Colour c) {
    for (const PlacedGlyph& g : l.glyphs) {
      const Rect2D q{g.quad.min + offset, g.quad.max + offset};
      std::array<Vec2, 4> corners = {q.min, Vec2(q.max.x, q.min.y), q.max, Vec2(q.min.x, q.max.y)};
      // Each corner is transformed by itself, so rotated labels come out right. The offset was
      // added before, in local units, so effects turn and scale with the label.
      for (Vec2& p : corners) {
        const Vec4 w = m * Vec4(p, 0.0f, 1.0f);
        p = Vec2(w.x, w.y);
      }
      context.list.AddQuad(corners,
                           {g.uvMin, Vec2(g.uvMax.x, g.uvMin.y), g.uvMax, Vec2(g.uvMin.x, g.uvMax.y)},
                           c, atlas);
    }
  };
  const Colour main = DrawColour(context.alpha);
  Colour shade = effectColour;
  // The effect fades with the letters: 0.8 under a main alpha of 0.5 gives 0.4.
  shade.a *= main.a;
  if (effect == TextEffect::Shadow) {
    emit(effectDistance, shade);
  } else if (effect == TextEffect::Outline) {
    // The sign matters only for a shadow. An outline draws eight shifted copies, so a distance of
    // (1.5, -1.5) puts them up to 1.5 away on each side.
    const Vec2 d = glm::abs(effectDistance);
    for (const Vec2 dir : {Vec2(-1, -1), Vec2(0, -1), Vec2(1, -1), Vec2(-1, 0), Vec2(1, 0),
                           Vec2(-1, 1), Vec2(0, 1), Vec2(1, 1)}) {
      emit(dir * d, shade);
    }
  }
  // Added last, so the letters lie over their effect copies.
  emit(Vec2(0.0f), main);
}

}  // namespace engine
