#pragma once
// Fonts for interface text (asset kind "font", folder "fonts"). A Font reads a TrueType file and
// bakes its glyphs with FreeType into a glyph atlas texture, one atlas per size step, made
// on first use, so text is drawn close to the pixel size it was baked at. When the file cannot
// be read the font falls back to simple built-in glyphs (stb_easy_font's segment shapes) and
// keeps a warning for the first user to log.
//
// Built-in names: "DejaVuSans" (Debian's fonts-dejavu-core) and "DejaVuSans-Bold" (the regular
// face when the bold one is not installed). A data file content/fonts/NAME.toml names a file:
//   file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"   # relative: to the data file

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Maths.h"

namespace engine {

class Texture;

inline constexpr const char* kDefaultFontName = "DejaVuSans";
std::filesystem::path DefaultFontFile();
std::filesystem::path DefaultBoldFontFile();

// One glyph of a baked face, in the face's pixels, y up.
struct Glyph {
  Vec2 min{0.0f};  // the quad relative to the pen on the baseline
  Vec2 max{0.0f};
  Vec2 uvMin{0.0f};  // atlas coordinates, (0, 0) at the bottom-left
  Vec2 uvMax{0.0f};
  float advance = 0.0f;
  bool HasQuad() const { return max.x > min.x && max.y > min.y; }
};

// The glyphs of a font at one size, with their atlas.
class FontFace {
 public:
  float pixelSize = 0.0f;  // the em size the glyphs were made at
  float ascent = 0.0f;     // above the baseline (positive)
  float descent = 0.0f;    // below the baseline (negative)
  float lineGap = 0.0f;
  std::shared_ptr<Texture> atlas;

  float lineHeight() const { return ascent - descent + lineGap; }
  void Add(char32_t codepoint, const Glyph& glyph);
  const Glyph* Find(char32_t codepoint) const;
  // The glyph, or the replacement character, or '?', or nullptr.
  const Glyph* FindOrReplacement(char32_t codepoint) const;
  // The widest advance of the digits 0-9 (0 without digits): tabular figures use it.
  float digitAdvance() const { return digitAdvance_; }

 private:
  std::array<Glyph, 128> ascii_{};
  std::array<bool, 128> hasAscii_{};
  std::unordered_map<char32_t, Glyph> others_;
  float digitAdvance_ = 0.0f;
};

class Font : public Asset {
 public:
  static constexpr const char* kAssetKind = "font";

  // A TrueType file; the simple glyphs (and a warning) if it cannot be read.
  static std::shared_ptr<Font> FromFile(const std::filesystem::path& file);
  // The simple built-in glyphs only.
  static std::shared_ptr<Font> Simple();
  // One hand-made face used at every size (tests, code-drawn fonts).
  static std::shared_ptr<Font> FromFace(std::unique_ptr<FontFace> face);

  // Glyphs to draw text of `pixelSize` screen pixels: baked at the nearest size step (simple
  // and hand-made fonts have one face for all sizes).
  const FontFace& Face(float pixelSize);
  // The size step that Face bakes for a requested pixel size.
  static int BakeSizeFor(float pixelSize);

  bool usesSimpleGlyphs() const { return simple_; }
  const std::filesystem::path& file() const { return file_; }
  // What went wrong while loading, handed out once (empty otherwise) so one line is logged.
  std::string TakeWarning();

 private:
  std::filesystem::path file_;
  std::vector<unsigned char> ttf_;
  std::map<int, std::unique_ptr<FontFace>> baked_;
  std::unique_ptr<FontFace> single_;  // simple or hand-made
  bool simple_ = false;
  std::string warning_;
};

// --- Makers (FontBake.cpp, FontSimple.cpp) ----------------------------------------------------
// Whether FreeType can read the data as an outline font with a Unicode map.
bool IsTrueTypeFont(const std::vector<unsigned char>& ttf);
// Bakes a TrueType font's interface character set at `pixelSize`; nullptr with `error` set if
// the data is not such a font.
std::unique_ptr<FontFace> BakeTrueTypeFace(const std::vector<unsigned char>& ttf, int pixelSize,
                                           std::string& error);
// The simple glyphs (printable ASCII), drawn as blocks into a small atlas.
std::unique_ptr<FontFace> MakeSimpleFace();

}  // namespace engine
