// Baking TrueType glyphs into an atlas with stb_truetype (Debian's libstb carries the
// implementation).

#include <algorithm>
#include <cmath>

#include <stb/stb_truetype.h>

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

bool InitFont(stbtt_fontinfo& info, const std::vector<unsigned char>& ttf) {
  // A TrueType file starts with a 12-byte header, so shorter data is refused before stb reads it.
  // stb keeps a pointer into ttf, which therefore has to outlive info.
  if (ttf.size() < 12) return false;
  const int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  return offset >= 0 && stbtt_InitFont(&info, ttf.data(), offset) != 0;
}

}  // namespace

bool IsTrueTypeFont(const std::vector<unsigned char>& ttf) {
  stbtt_fontinfo info;
  return InitFont(info, ttf);
}

std::unique_ptr<FontFace> BakeTrueTypeFace(const std::vector<unsigned char>& ttf, int pixelSize,
                                           std::string& error) {
  stbtt_fontinfo info;
  if (!InitFont(info, ttf)) {
    error = "not a TrueType font";
    return nullptr;
  }
  // Only characters the font has: the others fall back to the replacement glyph when drawn.
  std::vector<int> codepoints;
  for (int c : InterfaceCodepoints()) {
    // Index 0 means the font lacks the character. The space is kept regardless, so text has an
    // advance for it.
    if (stbtt_FindGlyphIndex(&info, c) != 0 || c == 0x20) codepoints.push_back(c);
  }
  std::vector<stbtt_packedchar> packed(codepoints.size());

  // Small text gains from horizontal oversampling (finer placement of each glyph).
  const unsigned oversample = pixelSize <= 36 ? 2u : 1u;
  // Estimates the atlas area from a padded cell per glyph, taken as 60 percent full. With all 237
  // characters at 16 pixels, the cell is 22.8 and the area about 147,800 with double oversampling,
  // so side becomes 512 and packing starts at 512 x 256.
  const float cell = static_cast<float>(pixelSize) * 1.3f + 2.0f;
  const float area = static_cast<float>(codepoints.size()) * cell * cell * 0.6f *
                     static_cast<float>(oversample);
  int side = 64;
  while (static_cast<float>(side) * static_cast<float>(side) < area && side < 4096) side *= 2;

  std::vector<unsigned char> bitmap;
  int width = side, height = side / 2;
  bool packedAll = false;
  while (!packedAll && width <= 4096) {
    // Each attempt starts from a cleared bitmap of the new size. Height and width double in turn
    // (512 x 256, 512 x 512, 1024 x 512) up to 4096 x 4096.
    bitmap.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    stbtt_pack_context context;
    // One pixel of padding keeps bilinear filtering from picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&context, bitmap.data(), width, height, 0, 1, nullptr)) {
      error = "cannot start packing glyphs";
      return nullptr;
    }
    stbtt_PackSetOversampling(&context, oversample, 1);
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes stb treat the size as the em size, not the ascent-to-descent height.
    // It has to agree with the em scale used for the metrics below, or lines and glyphs would
    // differ in size.
    range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    // Filled in the order of codepoints, so the same index addresses both when the quads are read.
    range.chardata_for_range = packed.data();
    packedAll = stbtt_PackFontRanges(&context, ttf.data(), 0, &range, 1) != 0;
    stbtt_PackEnd(&context);
    if (!packedAll) {
      if (height < width) {
        height *= 2;
      } else {
        width *= 2;
      }
    }
  }
  if (!packedAll) {
    error = "the glyphs do not fit a 4096 x 4096 atlas";
    return nullptr;
  }

  auto face = std::make_unique<FontFace>();
  face->pixelSize = static_cast<float>(pixelSize);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
  face->ascent = static_cast<float>(ascent) * scale;
  face->descent = static_cast<float>(descent) * scale;
  face->lineGap = static_cast<float>(lineGap) * scale;

  // White everywhere with coverage in alpha alone: filtered glyph edges stay white instead of
  // darkening, and text can be tinted.
  auto atlas = std::make_shared<Texture>(width, height, Colour32{255, 255, 255, 0});
  std::vector<Colour32>& pixels = atlas->mutablePixels();
  for (std::size_t i = 0; i < bitmap.size(); ++i) pixels[i].a = bitmap[i];
  atlas->filter = Texture::Filter::Bilinear;
  atlas->wrap = Texture::Wrap::Clamp;
  atlas->mipmaps = false;
  face->atlas = atlas;

  for (std::size_t i = 0; i < codepoints.size(); ++i) {
    float x = 0.0f, y = 0.0f;
    stbtt_aligned_quad q;
    // The pen starts at 0 for each glyph, so x afterwards is the advance. The last argument turns
    // off rounding to whole pixels, which would undo the finer placement from oversampling.
    stbtt_GetPackedQuad(packed.data(), width, height, static_cast<int>(i), &x, &y, &q, 0);
    Glyph g;
    g.advance = x;
    // Blank glyphs such as the space keep a zero quad and just advance the pen. Flipping y also
    // swaps the ends: y0 = -12 and y1 = 3 give min.y = -3 and max.y = 12, and t0 = 0.25 with t1 =
    // 0.5 gives v from 0.5 to 0.75.
    if (q.x1 > q.x0 && q.y1 > q.y0) {
      // stb gives y down from the baseline and t down from the top row.
      g.min = Vec2(q.x0, -q.y1);
      g.max = Vec2(q.x1, -q.y0);
      g.uvMin = Vec2(q.s0, 1.0f - q.t1);
      g.uvMax = Vec2(q.s1, 1.0f - q.t0);
    }
    face->Add(static_cast<char32_t>(codepoints[i]), g);
  }
  return face;
}

}  // namespace engine
