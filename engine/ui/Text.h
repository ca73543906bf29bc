#pragma once
// A text label in its object's rect: a font (asset name; DejaVu Sans when none), a size in
// reference units, a colour, one of nine alignments, line spacing, wrapping at the rect's width,
// '\n' line breaks, tabular digits for numbers that change, and an outline or a drop shadow so
// it reads over any sky. Labels let pointers through unless raycastTarget is set.

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Font;

enum class TextEffect { None, Outline, Shadow };

class Text : public Graphic {
 public:
  Text();

  std::string text;
  std::shared_ptr<Font> font;  // none: the canvas's default font
  float fontSize = 24.0f;
  TextAlign alignment = TextAlign::TopLeft;
  float lineSpacing = 1.0f;
  bool wrap = true;
  bool tabularDigits = false;
  TextEffect effect = TextEffect::None;
  Colour effectColour{0.0f, 0.0f, 0.0f, 0.8f};
  Vec2 effectDistance{1.5f, -1.5f};  // reference units: the shadow's offset, the outline's width

  void SetText(std::string value) { text = std::move(value); }

  // The current layout in the object's local space (reference units), made again when the
  // text, the style, the rect or the drawn size changed.
  const TextLayoutResult& Layout();
  // The size the text takes (widest line, block height) in reference units.
  Vec2 preferredSize();

  void OnCreate() override;
  void Draw(UiDrawContext& context) override;

 private:
  struct LayoutKey {
    std::string text;
    TextStyle style;
    Rect2D rect;
    const FontFace* face = nullptr;
    bool operator==(const LayoutKey& o) const;
  };
  Font& ResolveFont();

  std::shared_ptr<Font> resolved_;
  LayoutKey key_;
  TextLayoutResult layout_;
  bool laidOut_ = false;
};

}  // namespace engine
