/*
 * Turns a UTF-8 string into positioned glyph quads. The text is decoded to code points and split
 * into paragraphs at line breaks; WrapParagraph cuts each paragraph into lines with positions
 * starting at 0. Only when the number of lines is known can the block's height be computed and the
 * lines be placed by the alignment. Font metrics are scaled to the rect's units on the way, and y
 * grows upwards.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <limits>

namespace engine {

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (byte < 0x80) {
      cp = byte;
    } else if ((byte & 0xE0) == 0xC0) {
      cp = byte & 0x1F;
      extra = 1;
    } else if ((byte & 0xF0) == 0xE0) {
      cp = byte & 0x0F;
      extra = 2;
    } else if ((byte & 0xF8) == 0xF0) {
      cp = byte & 0x07;
      extra = 3;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // The bytes C3 A9 give 0x03, then (0x03 << 6) | 0x29 = 0xE9. The length is checked first, so a
    // sequence cut off at the end is not read past it.
    bool valid = i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
      } else {
        cp = (cp << 6) | (next & 0x3F);
      }
    }
    if (!valid) {
      out.push_back(U'\uFFFD');
      // Skips one byte only, so decoding picks up again at the next valid lead byte. A lone E2 82
      // at the end yields two replacement characters.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

namespace {

struct Item {
  const Glyph* glyph = nullptr;
  char32_t codepoint = 0;
  float advance = 0.0f;
  float offset = 0.0f;  // where the glyph sits within its advance (tabular digits are centred)
  bool space = false;
};

struct Placed {
  Item item;
  float x = 0.0f;
};

using Line = std::vector<Placed>;

float VisibleWidth(const Line& line) {
  float width = 0.0f;
  for (const Placed& p : line) {
    // Trailing spaces do not count, or right and centred lines would look shifted. Leading spaces
    // do, through p.x.
    if (!p.item.space) width = std::max(width, p.x + p.item.advance);
  }
  return width;
}

bool HasVisible(const Line& line) {
  return std::any_of(line.begin(), line.end(), [](const Placed& p) { return !p.item.space; });
}

// Greedy wrapping: words move to the next line when they would pass `maxWidth`; a word wider
// than a whole line is broken between characters.
void WrapParagraph(const std::vector<Item>& items, float maxWidth, std::vector<Line>& lines) {
  Line line;
  float pen = 0.0f;
  auto newLine = [&] {
    lines.push_back(std::move(line));
    line.clear();
    pen = 0.0f;
  };
  std::size_t i = 0;
  while (i < items.size()) {
    // Spaces do not start a new line: they stay on the current one, even past maxWidth.
    if (items[i].space) {
      line.push_back({items[i], pen});
      pen += items[i].advance;
      ++i;
      continue;
    }
    std::size_t end = i;
    float wordWidth = 0.0f;
    while (end < items.size() && !items[end].space) wordWidth += items[end++].advance;
    // With maxWidth 100, a word of 60, a space of 10 and another word of 60 make 130, so the
    // second word moves down. HasVisible keeps a line of mere spaces from being split off before
    // its first word.
    if (HasVisible(line) && pen + wordWidth > maxWidth) newLine();
    for (std::size_t k = i; k < end; ++k) {
      // Breaks only inside words wider than a line: five characters of 30 at maxWidth 100 split
      // into three and two. Each line takes at least one character, however narrow the rect.
      if (HasVisible(line) && pen + items[k].advance > maxWidth && wordWidth > maxWidth) newLine();
      line.push_back({items[k], pen});
      pen += items[k].advance;
    }
    i = end;
  }
  // Pushed even when empty, so a blank line in the text keeps its height.
  lines.push_back(std::move(line));
}

// Row and Column rely on TextAlign listing three columns per row, top to bottom: BottomLeft is 6,
// giving row 2 and column 0.
int Row(TextAlign a) { return static_cast<int>(a) / 3; }     // 0 top, 1 middle, 2 bottom
int Column(TextAlign a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right

}  // namespace

TextLayoutResult LayOutText(std::string_view text, const FontFace& face, const TextStyle& style,
                            const Rect2D& rect) {
  TextLayoutResult result;
  if (face.pixelSize <= 0.0f || style.fontSize <= 0.0f) return result;
  const float k = style.fontSize / face.pixelSize;
  const float tabular = face.digitAdvance() * k;
  // The slight slack lets text exactly as wide as the rect fit despite rounding. Infinity turns
  // wrapping off, as no width exceeds it.
  const float maxWidth = style.wrap && rect.width() > 0.0f ? rect.width() * (1.0f + 1e-5f)
                                                           : std::numeric_limits<float>::infinity();

  std::vector<Line> lines;
  std::vector<Item> paragraph;
  const std::u32string codepoints = DecodeUtf8(text);
  // Runs one step past the end to flush the last paragraph. Empty text thus gives one empty line,
  // and a final '\n' adds one.
  for (std::size_t i = 0; i <= codepoints.size(); ++i) {
    if (i == codepoints.size() || codepoints[i] == U'\n') {
      WrapParagraph(paragraph, maxWidth, lines);
      paragraph.clear();
      continue;
    }
    char32_t cp = codepoints[i];
    if (cp == U'\r') continue;
    if (cp == U'\t') cp = U' ';
    Item item;
    item.codepoint = cp;
    item.space = cp == U' ' || cp == U'\u00A0';
    item.glyph = face.FindOrReplacement(cp);
    item.advance = item.glyph ? item.glyph->advance * k : 0.0f;
    if (style.tabularDigits && cp >= U'0' && cp <= U'9' && tabular > 0.0f) {
      // Worked out before the advance is replaced: a digit 6 wide in a cell of 12 moves right by
      // 3.
      item.offset = (tabular - item.advance) * 0.5f;
      item.advance = tabular;
    }
    paragraph.push_back(item);
  }

  const float ascent = face.ascent * k;
  const float descent = face.descent * k;
  const float lineHeight = face.lineHeight() * k * style.lineSpacing;
  const auto count = static_cast<float>(lines.size());
  // Line spacing counts only between lines. Three lines with lineHeight 30, ascent 20 and descent
  // -5 take 60 + 25 = 85.
  result.height = (count - 1.0f) * lineHeight + ascent - descent;
  float top = rect.max.y;
  if (Row(style.align) == 1) top = rect.centre().y + result.height * 0.5f;
  if (Row(style.align) == 2) top = rect.min.y + result.height;

  for (std::size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    TextLine info;
    info.width = VisibleWidth(line);
    info.baseline = top - ascent - static_cast<float>(n) * lineHeight;
    info.left = rect.min.x;
    if (Column(style.align) == 1) info.left = rect.centre().x - info.width * 0.5f;
    if (Column(style.align) == 2) info.left = rect.max.x - info.width;
    info.firstGlyph = result.glyphs.size();
    for (const Placed& p : line) {
      const Glyph* g = p.item.glyph;
      // Skipped items leave their gap, as the positions already include their advance.
      if (p.item.space || !g || !g->HasQuad()) continue;
      const float x = info.left + p.x + p.item.offset;
      PlacedGlyph placed;
      placed.quad = Rect2D{Vec2(x, info.baseline) + g->min * k, Vec2(x, info.baseline) + g->max * k};
      placed.uvMin = g->uvMin;
      placed.uvMax = g->uvMax;
      placed.codepoint = p.item.codepoint;
      result.glyphs.push_back(placed);
    }
    info.glyphCount = result.glyphs.size() - info.firstGlyph;
    result.width = std::max(result.width, info.width);
    result.lines.push_back(info);
  }
  return result;
}

}  // namespace engine
