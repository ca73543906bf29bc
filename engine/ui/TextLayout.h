#pragma once
// Laying out a text in a rect: UTF-8 decoding, '\n' line breaks, word wrapping at the rect's
// width, nine alignments, line spacing and tabular digits. Pure: a face and a rect in, glyph
// quads out, so it is tested without drawing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Rect2D.h"

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

struct TextStyle {
  float fontSize = 24.0f;  // the em size, in the units of the rect
  TextAlign align = TextAlign::TopLeft;
  float lineSpacing = 1.0f;  // times the font's own line height
  bool wrap = true;          // break lines at the rect's width (a rect of width 0 never wraps)
  // Every digit takes the widest digit's advance, centred in it, so that changing numbers keep
  // their width.
  bool tabularDigits = false;
};

struct PlacedGlyph {
  Rect2D quad;  // in the units and space of the rect
  Vec2 uvMin{0.0f};
  Vec2 uvMax{0.0f};
  char32_t codepoint = 0;
};

struct TextLine {
  float left = 0.0f;      // where the line starts
  float width = 0.0f;     // up to the last visible character's advance
  float baseline = 0.0f;
  std::size_t firstGlyph = 0;  // into TextLayoutResult::glyphs
  std::size_t glyphCount = 0;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;  // visible glyphs only (no quads for spaces)
  std::vector<TextLine> lines;
  float width = 0.0f;   // the widest line
  float height = 0.0f;  // from the first line's ascent to the last line's descent
};

std::u32string DecodeUtf8(std::string_view text);

TextLayoutResult LayOutText(std::string_view text, const FontFace& face, const TextStyle& style,
                            const Rect2D& rect);

}  // namespace engine
