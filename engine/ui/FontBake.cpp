// Baking TrueType glyphs into an atlas with FreeType, which checks a font's tables as it reads
// them: a modder's font file may be damaged or hostile, and a bad one must be refused, not
// followed off the end of its data.

#include <algorithm>
#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {

// What interface text needs: printable ASCII and Latin-1, dashes, quotes, bullets and
// ellipsis, the euro sign, arrows, a few shapes, ticks and stars, and the replacement mark.
std::vector<int> InterfaceCodepoints() {
  std::vector<int> cps;
  auto range = [&cps](int first, int last) {
    for (int c = first; c <= last; ++c) cps.push_back(c);
  };
  range(0x20, 0x7E);
  // Starts at 0xA0 because 0x7F to 0x9F are control characters with nothing to draw.
  range(0xA0, 0xFF);
  range(0x2010, 0x2027);
  range(0x2190, 0x2195);
  for (int c : {0x20AC, 0x2122, 0x2212, 0x25A0, 0x25A1, 0x25B2, 0x25B6, 0x25BC, 0x25C0, 0x25CB,
                0x25CF, 0x2605, 0x2606, 0x2713, 0x2717, 0xFFFD}) {
    cps.push_back(c);
  }
  return cps;
}

// A library and one face read from memory, released together.
class FreeTypeFace {
 public:
  explicit FreeTypeFace(const std::vector<unsigned char>& ttf) {
    if (ttf.size() < 12 || FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Memory_Face(library_, ttf.data(), static_cast<FT_Long>(ttf.size()), 0, &face_) != 0) {
      face_ = nullptr;
      return;
    }
    // Outline fonts with a Unicode map only: bitmap-only and symbol fonts cannot draw the
    // interface's characters at any size.
    if (!FT_IS_SCALABLE(face_) || face_->units_per_EM == 0 ||
        FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0) {
      FT_Done_Face(face_);
      face_ = nullptr;
    }
  }
  ~FreeTypeFace() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  FT_Face get() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// A rendered glyph waiting for its place in the atlas.
struct Rendered {
  int codepoint = 0;
  int width = 0, rows = 0;
  int left = 0, top = 0;  // the bitmap's top-left from the pen on the baseline, y up
  float advance = 0.0f;
  std::vector<unsigned char> coverage;  // width * rows, top row first
  int x = 0, y = 0;                     // the place in the atlas, top-left, y down
};

// Rows of glyphs, tallest first, left to right with a pixel between; false when they overflow.
bool PlaceOnShelves(std::vector<Rendered*>& glyphs, int width, int height) {
  int x = 1, y = 1, shelf = 0;
  for (Rendered* g : glyphs) {
    if (g->width == 0 || g->rows == 0) continue;
    if (g->width + 2 > width) return false;
    if (x + g->width + 1 > width) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    if (y + g->rows + 1 > height) return false;
    g->x = x;
    g->y = y;
    x += g->width + 1;
    shelf = std::max(shelf, g->rows);
  }
  return true;
}

// Far above what any interface glyph needs at the largest size step: a font whose glyphs are
// bigger is broken.
constexpr int kLargestGlyphSide = 1024;

}  // namespace

bool IsTrueTypeFont(const std::vector<unsigned char>& ttf) {
  return FreeTypeFace(ttf).get() != nullptr;
}

std::unique_ptr<FontFace> BakeTrueTypeFace(const std::vector<unsigned char>& ttf, int pixelSize,
                                           std::string& error) {
  const FreeTypeFace holder(ttf);
  const FT_Face ft = holder.get();
  if (!ft) {
    error = "not a TrueType font";
    return nullptr;
  }
  if (pixelSize < 1 || FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    error = "cannot size the font";
    return nullptr;
  }

  // Small text gains from horizontal oversampling: the glyph is drawn twice as wide into the
  // atlas and squeezed back when drawn, so a stem that straddles two pixels keeps its ink.
  // Unhinted outlines with exact advances give the same shapes at every size step.
  const int oversample = pixelSize <= 36 ? 2 : 1;
  FT_Matrix stretch{static_cast<FT_Fixed>(oversample) * 0x10000, 0, 0, 0x10000};
  FT_Set_Transform(ft, &stretch, nullptr);
  std::vector<Rendered> glyphs;
  for (int c : InterfaceCodepoints()) {
    const FT_UInt index = FT_Get_Char_Index(ft, static_cast<FT_ULong>(c));
    // Only characters the font has: the others fall back to the replacement glyph when drawn.
    if (index == 0 && c != 0x20) continue;
    if (FT_Load_Glyph(ft, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) {
      continue;  // a damaged outline: drawn as the replacement glyph
    }
    const FT_GlyphSlot slot = ft->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0 && bitmap.width > 0) continue;
    if (static_cast<int>(bitmap.width) > kLargestGlyphSide || static_cast<int>(bitmap.rows) > kLargestGlyphSide) {
      continue;
    }
    Rendered g;
    g.codepoint = c;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    const double advance = static_cast<double>(slot->linearHoriAdvance) / 65536.0;
    g.advance = std::isfinite(advance) ? static_cast<float>(advance) : 0.0f;
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
    for (int row = 0; row < g.rows; ++row) {
      const unsigned char* from =
          bitmap.pitch >= 0 ? bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch
                            : bitmap.buffer + static_cast<std::ptrdiff_t>(g.rows - 1 - row) * -bitmap.pitch;
      std::memcpy(g.coverage.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(g.width), from,
                  static_cast<std::size_t>(g.width));
    }
    glyphs.push_back(std::move(g));
  }

  std::vector<Rendered*> order;
  long long area = 0;
  for (Rendered& g : glyphs) {
    order.push_back(&g);
    area += static_cast<long long>(g.width + 1) * (g.rows + 1);
  }
  std::stable_sort(order.begin(), order.end(), [](const Rendered* a, const Rendered* b) { return a->rows > b->rows; });
  int width = 64;
  while (static_cast<long long>(width) * width < area && width < 4096) width *= 2;
  int height = width / 2;
  while (!PlaceOnShelves(order, width, height)) {
    if (width >= 4096 && height >= 4096) {
      error = "the glyphs do not fit a 4096 x 4096 atlas";
      return nullptr;
    }
    if (height < width) {
      height *= 2;
    } else {
      width *= 2;
    }
  }

  auto face = std::make_unique<FontFace>();
  face->pixelSize = static_cast<float>(pixelSize);
  const float scale = static_cast<float>(pixelSize) / static_cast<float>(ft->units_per_EM);
  face->ascent = static_cast<float>(ft->ascender) * scale;
  face->descent = static_cast<float>(ft->descender) * scale;
  face->lineGap = std::max(0.0f, static_cast<float>(ft->height - (ft->ascender - ft->descender)) * scale);

  auto atlas = std::make_shared<Texture>(width, height, Colour32{255, 255, 255, 0});
  std::vector<Colour32>& pixels = atlas->mutablePixels();
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  for (const Rendered& g : glyphs) {
    Glyph out;
    out.advance = g.advance;
    if (g.width > 0 && g.rows > 0) {
      for (int row = 0; row < g.rows; ++row) {
        for (int col = 0; col < g.width; ++col) {
          pixels[static_cast<std::size_t>(g.y + row) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(g.x + col)]
              .a = g.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.width) +
                              static_cast<std::size_t>(col)];
        }
      }
      // The atlas's top row comes first; its coordinates start at the bottom-left.
      const float across = static_cast<float>(oversample);
      out.min = Vec2(static_cast<float>(g.left) / across, static_cast<float>(g.top - g.rows));
      out.max = Vec2(static_cast<float>(g.left + g.width) / across, static_cast<float>(g.top));
      out.uvMin = Vec2(static_cast<float>(g.x) / w, 1.0f - static_cast<float>(g.y + g.rows) / h);
      out.uvMax = Vec2(static_cast<float>(g.x + g.width) / w, 1.0f - static_cast<float>(g.y) / h);
    }
    face->Add(static_cast<char32_t>(g.codepoint), out);
  }
  atlas->filter = Texture::Filter::Bilinear;
  atlas->wrap = Texture::Wrap::Clamp;
  atlas->mipmaps = false;
  face->atlas = atlas;
  return face;
}

}  // namespace engine
