/*
 * Loads fonts and hands out glyph faces by pixel size. A TrueType font keeps its file bytes and
 * bakes a face for a size step when Face first needs it; a simple or hand-made font holds one face
 * in single_, which Face returns for any size. Loading and baking failures both end in the simple
 * face with a warning kept for TakeWarning, so a caller still gets something to draw. MakeFont
 * sits in front and turns an asset request into a file for FromFile.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "engine/render/Texture.h"

namespace engine {

std::filesystem::path DefaultFontFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
std::filesystem::path DefaultBoldFontFile() {
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

// --- FontFace -----------------------------------------------------------------------------------

void FontFace::Add(char32_t codepoint, const Glyph& glyph) {
  // ASCII sits in a flat array for quick lookup and needs its own flags, because a default Glyph
  // looks the same as one never added.
  if (codepoint < 128) {
    ascii_[codepoint] = glyph;
    hasAscii_[codepoint] = true;
  } else {
    others_[codepoint] = glyph;
  }
  // The maximum only grows: replacing a digit with a narrower glyph does not lower it.
  if (codepoint >= U'0' && codepoint <= U'9') digitAdvance_ = std::max(digitAdvance_, glyph.advance);
}

const Glyph* FontFace::Find(char32_t codepoint) const {
  if (codepoint < 128) return hasAscii_[codepoint] ? &ascii_[codepoint] : nullptr;
  auto it = others_.find(codepoint);
  return it == others_.end() ? nullptr : &it->second;
}

const Glyph* FontFace::FindOrReplacement(char32_t codepoint) const {
  if (const Glyph* g = Find(codepoint)) return g;
  if (const Glyph* g = Find(U'\uFFFD')) return g;
  return Find(U'?');
}

// --- Font ---------------------------------------------------------------------------------------

namespace {

bool ReadFile(const std::filesystem::path& file, std::vector<unsigned char>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as unreadable.
  return !out.empty();
}

// Sizes that get an atlas of their own: every pixel where small text needs it, coarser above.
// Text between steps is drawn from the nearest one, a few percent scaled.
constexpr std::array<int, 22> kBakeSizes = {8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 20,
                                            22, 24, 26, 28, 32, 36, 40, 44, 48, 56, 64};

}  // namespace

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file) {
  auto font = std::make_shared<Font>();
  font->file_ = file;
  if (!ReadFile(file, font->ttf_)) {
    font->warning_ = fmt::format("font file {} is missing or unreadable; using the simple "
                                 "built-in glyphs", file.string());
  } else if (!IsTrueTypeFont(font->ttf_)) {
    font->warning_ = fmt::format("font file {} is not a TrueType font; using the simple "
                                 "built-in glyphs", file.string());
  } else {
    // Nothing is baked yet; the bytes stay in ttf_ for Face.
    return font;
  }
  font->ttf_.clear();
  font->simple_ = true;
  font->single_ = MakeSimpleFace();
  return font;
}

std::shared_ptr<Font> Font::Simple() {
  auto font = std::make_shared<Font>();
  font->simple_ = true;
  font->single_ = MakeSimpleFace();
  return font;
}

std::shared_ptr<Font> Font::FromFace(std::unique_ptr<FontFace> face) {
  auto font = std::make_shared<Font>();
  font->single_ = std::move(face);
  return font;
}

int Font::BakeSizeFor(float pixelSize) {
  if (!std::isfinite(pixelSize)) return kBakeSizes.front();
  int best = kBakeSizes.front();
  float bestRatio = 1e30f;
  for (int size : kBakeSizes) {
    // Compares sizes by ratio, since scaling distortion depends on the ratio. For 17 pixels, 16 is
    // off by 0.061 and 18 by 0.057, so 18 is chosen. Requests below 1 are raised to 1 and give 8;
    // those above 64 give 64.
    const float ratio = std::abs(std::log(static_cast<float>(size) / std::max(pixelSize, 1.0f)));
    if (ratio < bestRatio) {
      bestRatio = ratio;
      best = size;
    }
  }
  return best;
}

const FontFace& Font::Face(float pixelSize) {
  // Checked first, so after a failed bake all later sizes use the simple face and the bake is not
  // tried again.
  if (single_) return *single_;
  const int size = BakeSizeFor(pixelSize);
  auto it = baked_.find(size);
  if (it != baked_.end()) return *it->second;
  std::string error;
  std::unique_ptr<FontFace> face = BakeTrueTypeFace(ttf_, size, error);
  if (!face) {
    // Read fine at load but failed to bake: keep drawing something.
    if (warning_.empty()) warning_ = fmt::format("font {}: {}; using the simple glyphs", file_.string(), error);
    single_ = MakeSimpleFace();
    simple_ = true;
    return *single_;
  }
  // The map owns faces through pointers, so references returned earlier stay valid as more sizes
  // are added.
  return *baked_.emplace(size, std::move(face)).first->second;
}

std::string Font::TakeWarning() {
  std::string w;
  // The swap leaves the member empty, so a second call returns an empty string.
  w.swap(warning_);
  return w;
}

// --- The asset kind -------------------------------------------------------------------------------

namespace {

// Fails just for a bad data entry or an unknown name. A missing font file is not an error here,
// because FromFile answers it with the simple glyphs.
std::shared_ptr<Asset> MakeFont(const AssetRequest& request) {
  std::filesystem::path file;
  if (request.data) {
    const Value* entry = request.data->Find("file");
    if (!entry || entry->kind != Value::Kind::String || entry->text.empty()) {
      request.error = fmt::format("{}: a font names its TrueType file (file = \"...\")", request.source);
      return nullptr;
    }
    file = entry->text;
    // A relative path starts at the data file's folder: content/fonts/Title.toml with "Title.ttf"
    // gives content/fonts/Title.ttf.
    if (file.is_relative()) file = std::filesystem::path(request.source).parent_path() / file;
  } else if (request.name == kDefaultFontName) {
    file = DefaultFontFile();
  } else if (request.name == "DejaVuSans-Bold") {
    // The error code overload reports a failed check as false instead of throwing.
    std::error_code ec;
    file = std::filesystem::is_regular_file(DefaultBoldFontFile(), ec) ? DefaultBoldFontFile()
                                                                       : DefaultFontFile();
  } else {
    request.error = fmt::format("no font named '{}' (built in: DejaVuSans, DejaVuSans-Bold)",
                                request.name);
    return nullptr;
  }
  return Font::FromFile(file);
}

}  // namespace

REGISTER_ASSET_KIND("font", "fonts", MakeFont);

}  // namespace engine
