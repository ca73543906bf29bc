// The fallback glyphs: stb_easy_font's segment shapes for printable ASCII, drawn as solid blocks
// into a small atlas so that they go through the same text path as baked TrueType glyphs.

#include <algorithm>
#include <array>
#include <vector>

#include <stb/stb_easy_font.h>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {

// stb_easy_font works in units of one segment width, y down, with the baseline 7 units below the
// top of a capital and lines 12 units apart. Each unit becomes kPixelsPerUnit atlas pixels.
constexpr int kPixelsPerUnit = 4;
constexpr float kBaseline = 7.0f;
constexpr float kEmUnits = 10.0f;
// Each cell keeps a one-pixel transparent border, so bilinear sampling at a glyph's edge blends
// with empty texels instead of the neighbouring glyph.
constexpr int kPadding = 1;
constexpr int kAtlasWidth = 512;

struct Block {
  float x0, y0, x1, y1;
};

// Turns one character into rectangles in font units. The library writes quads of four vertices, 16
// bytes each with x and y first, so vertex 3 of quad 2 starts at byte (2 * 4 + 3) * 16 = 176.
std::vector<Block> BlocksOf(char c) {
  char text[2] = {c, '\0'};
  // About 270 bytes a character, by the library's own estimate; leave plenty.
  std::array<char, 4096> buffer{};
  const int quads = stb_easy_font_print(0.0f, 0.0f, text, nullptr, buffer.data(),
                                        static_cast<int>(buffer.size()));
  std::vector<Block> blocks;
  for (int q = 0; q < quads; ++q) {
    // The box starts inside out, so the first vertex replaces all four limits and the order of the
    // vertices does not matter.
    Block b{1e9f, 1e9f, -1e9f, -1e9f};
    for (int v = 0; v < 4; ++v) {
      float xy[2];
      // The bytes are copied into real floats because the char buffer has no guaranteed float
      // alignment.
      std::copy_n(buffer.data() + (q * 4 + v) * 16, sizeof(xy), reinterpret_cast<char*>(xy));
      b.x0 = std::min(b.x0, xy[0]);
      b.x1 = std::max(b.x1, xy[0]);
      b.y0 = std::min(b.y0, xy[1]);
      b.y1 = std::max(b.y1, xy[1]);
    }
    blocks.push_back(b);
  }
  return blocks;
}

}  // namespace

// Works in two passes, because the atlas height is known only after packing: the first measures
// each character and places it in rows, the second paints the blocks and derives metrics and
// texture coordinates from the same cells.
std::unique_ptr<FontFace> MakeSimpleFace() {
  struct Cell {
    char c;
    std::vector<Block> blocks;
    Block bounds{0, 0, 0, 0};
    int x = 0, y = 0, w = 0, h = 0;  // atlas pixels of the glyph (without padding)
  };
  std::vector<Cell> cells;
  int penX = 0, penY = 0, rowHeight = 0;
  for (char c = 32; c < 127; ++c) {
    Cell cell{c, BlocksOf(c)};
    // A character without blocks, such as the space, takes no atlas room but is still stored, so
    // that it gets a glyph with an advance below.
    if (!cell.blocks.empty()) {
      cell.bounds = cell.blocks.front();
      for (const Block& b : cell.blocks) {
        cell.bounds.x0 = std::min(cell.bounds.x0, b.x0);
        cell.bounds.y0 = std::min(cell.bounds.y0, b.y0);
        cell.bounds.x1 = std::max(cell.bounds.x1, b.x1);
        cell.bounds.y1 = std::max(cell.bounds.y1, b.y1);
      }
      cell.w = static_cast<int>((cell.bounds.x1 - cell.bounds.x0) * kPixelsPerUnit);
      cell.h = static_cast<int>((cell.bounds.y1 - cell.bounds.y0) * kPixelsPerUnit);
      // Starts a new row when the padded cell would cross the right edge: at penX 500 a glyph 20
      // pixels wide needs 500 + 20 + 2 = 522, more than 512.
      if (penX + cell.w + 2 * kPadding > kAtlasWidth) {
        penX = 0;
        penY += rowHeight;
        rowHeight = 0;
      }
      cell.x = penX + kPadding;
      cell.y = penY + kPadding;
      penX += cell.w + 2 * kPadding;
      rowHeight = std::max(rowHeight, cell.h + 2 * kPadding);
    }
    cells.push_back(std::move(cell));
  }
  // Doubles until all rows fit: rows ending at 40 pixels give 16, 32, then 64.
  int height = 16;
  while (height < penY + rowHeight) height *= 2;

  // The empty texels are white with zero alpha, so filtering at a glyph's edge fades only the
  // opacity and leaves no dark fringe.
  auto atlas = std::make_shared<Texture>(kAtlasWidth, height, Colour32{255, 255, 255, 0});
  for (const Cell& cell : cells) {
    for (const Block& b : cell.blocks) {
      const int x0 = cell.x + static_cast<int>((b.x0 - cell.bounds.x0) * kPixelsPerUnit);
      const int x1 = cell.x + static_cast<int>((b.x1 - cell.bounds.x0) * kPixelsPerUnit);
      const int y0 = cell.y + static_cast<int>((b.y0 - cell.bounds.y0) * kPixelsPerUnit);
      const int y1 = cell.y + static_cast<int>((b.y1 - cell.bounds.y0) * kPixelsPerUnit);
      // The far edges are excluded, so a block one unit wide fills exactly 4 pixels and blocks
      // that touch do not overlap.
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) atlas->SetPixel(x, y, Colour32{255, 255, 255, 255});
      }
    }
  }
  atlas->filter = Texture::Filter::Bilinear;
  atlas->wrap = Texture::Wrap::Clamp;
  atlas->mipmaps = false;

  auto face = std::make_unique<FontFace>();
  constexpr float unit = kPixelsPerUnit;
  face->pixelSize = kEmUnits * unit;
  // Ascent 32, descent 12 below the baseline and gap 4 add up to 48 pixels, the 12 units between
  // lines.
  face->ascent = (kBaseline + 1.0f) * unit;
  face->descent = -3.0f * unit;
  face->lineGap = 1.0f * unit;
  face->atlas = atlas;
  const float w = static_cast<float>(atlas->width());
  const float h = static_cast<float>(atlas->height());
  for (const Cell& cell : cells) {
    Glyph g;
    // The low four bits are the advance; the next bit is the library's flag for shapes set one
    // unit lower and must be masked off.
    g.advance = static_cast<float>(stb_easy_font_charinfo[cell.c - 32].advance & 15) * unit;
    if (!cell.blocks.empty()) {
      // Flips y from down to up around the baseline: a bottom edge at 7 becomes 0, and a descender
      // reaching 9 becomes -2 units, or -8 pixels. Since y1 is the lower edge, it gives the
      // minimum.
      g.min = Vec2(cell.bounds.x0, kBaseline - cell.bounds.y1) * unit;
      g.max = Vec2(cell.bounds.x1, kBaseline - cell.bounds.y0) * unit;
      // Atlas rows count from the top but v counts from the bottom, so the cell's last row gives
      // uvMin and its first row uvMax.
      g.uvMin = Vec2(static_cast<float>(cell.x) / w, 1.0f - static_cast<float>(cell.y + cell.h) / h);
      g.uvMax = Vec2(static_cast<float>(cell.x + cell.w) / w, 1.0f - static_cast<float>(cell.y) / h);
    }
    face->Add(static_cast<char32_t>(cell.c), g);
  }
  return face;
}

}  // namespace engine
