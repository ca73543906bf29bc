// The "texture" asset kind: the built-in "White", and data files in textures/ that name a
// generator and its parameters:
//
//   generator = "checker"   # solid, checker, gradient, noise, atlas, disc, arrow
//   width = 64              # pixels (atlas: columns x tileSize)
//   height = 64
//   colour = "#FFFFFF"      # solid, checker (first square), noise
//   colour2 = "#202020"     # checker (second square)
//   cells = 8               # checker: squares along each side
//   from = "#..." / to = "#..." / direction = "vertical"   # gradient, bottom (left) to top (right)
//   amount = 0.2 / cellSize = 8 / seed = 1                  # noise
//   size = 128 / softness = 1.5 / ring = 0                  # disc: a round spot (ring > 0: a band)
//   size = 128 / softness = 1.5 / shaft = 0.34              # arrow: pointing up, shaft width a fraction
//   columns = 2 / rows = 2 / tileSize = 64 / seed = 1       # atlas, with its tiles row by row:
//   tiles = [{ colour = "#6FA84A", noise = 0.15 }, { colour = "#8A847C", noise = 0.25 }]
//   filter = "bilinear"     # or "point"
//   wrap = "repeat"         # or "clamp"
//   mipmaps = true

#include <fmt/format.h>

#include "engine/render/AssetData.h"
#include "engine/render/TextureGenerators.h"

namespace engine {

namespace {

// The longest side in pixels, also used as the limit for a checker's cells.
constexpr int kMaxSize = 4096;
const Colour kWhite{1, 1, 1, 1};

// The range has no negative numbers and fits an int, so the cast keeps the value.
std::uint32_t Seed(AssetData& d) { return static_cast<std::uint32_t>(d.Integer("seed", 1, 0, 1 << 30)); }

// Each branch first names the keys its generator accepts, then reads them straight into the call
// that makes the texture. Problems are only recorded in `d`, so a texture may come back even
// though a key was bad; the caller has to check `d` before using the result.
std::shared_ptr<Texture> FromGenerator(AssetData& d, const std::string& generator) {
  auto size = [&](const char* key, int fallback) { return d.Integer(key, fallback, 1, kMaxSize); };
  if (generator == "solid") {
    // 'filter', 'wrap' and 'mipmaps' appear in every branch's list because MakeTextureAsset reads
    // them afterwards; a new generator has to allow them as well.
    d.AllowOnly({"colour", "width", "height", "filter", "wrap", "mipmaps"});
    return MakeSolidTexture(ToColour32(d.ColourValue("colour", kWhite)), size("width", 4), size("height", 4));
  }
  if (generator == "checker") {
    d.AllowOnly({"colour", "colour2", "cells", "width", "height", "filter", "wrap", "mipmaps"});
    return MakeCheckerTexture(size("width", 64), size("height", 64), d.Integer("cells", 8, 1, kMaxSize),
                              ToColour32(d.ColourValue("colour", kWhite)),
                              ToColour32(d.ColourValue("colour2", Colour{0.2f, 0.2f, 0.2f, 1.0f})));
  }
  if (generator == "gradient") {
    d.AllowOnly({"from", "to", "direction", "width", "height", "filter", "wrap", "mipmaps"});
    // Read ahead of the call because the default sides depend on it: 64 pixels along the gradient
    // and 4 across. C++ leaves the order of evaluating arguments open, so one argument must not
    // rely on another having been read.
    const bool horizontal = d.Choice("direction", {"vertical", "horizontal"}, 0) == 1;
    return MakeGradientTexture(size("width", horizontal ? 64 : 4), size("height", horizontal ? 4 : 64),
                               ToColour32(d.ColourValue("from", Colour{0, 0, 0, 1})),
                               ToColour32(d.ColourValue("to", kWhite)), horizontal);
  }
  if (generator == "noise") {
    d.AllowOnly({"colour", "amount", "cellSize", "seed", "width", "height", "filter", "wrap", "mipmaps"});
    return MakeNoiseTexture(size("width", 64), size("height", 64), ToColour32(d.ColourValue("colour", kWhite)),
                            d.Number("amount", 0.2f, 0.0f, 1.0f), d.Number("cellSize", 8.0f, 1.0f, 4096.0f), Seed(d));
  }
  if (generator == "atlas") {
    d.AllowOnly({"columns", "rows", "tileSize", "seed", "tiles", "filter", "wrap", "mipmaps"});
    // These limits apply to each number alone; the resulting width and height are checked further
    // down.
    const int columns = d.Integer("columns", 2, 1, 64), rows = d.Integer("rows", 2, 1, 64);
    const int tileSize = d.Integer("tileSize", 32, 1, 1024);
    std::vector<AtlasTile> tiles;
    if (const Value* list = d.Find("tiles")) {
      if (list->kind != Value::Kind::Array) {
        d.Fail(list->line, "'tiles' must be an array of tables with 'colour' and 'noise'");
      } else {
        for (const Value& item : list->items) {
          if (item.kind != Value::Kind::Table) {
            d.Fail(item.line, "each tile must be a table with 'colour' and 'noise'");
            break;
          }
          // A key left out of the table keeps the default of AtlasTile.
          AtlasTile t;
          for (const auto& [key, v] : item.entries) {
            if (key == "colour") {
              t.colour = ToColour32(d.ColourFrom(v, kWhite));
            } else if (key == "noise") {
              if (!v.IsNumber() || v.AsNumber() < 0.0 || v.AsNumber() > 1.0) {
                d.Fail(v.line, "a tile's 'noise' must be a number from 0 to 1");
              } else {
                t.noise = static_cast<float>(v.AsNumber());
              }
            } else {
              // A bad key does not end the loop over the entries, while an item that is not a
              // table ends the loop over the tiles.
              d.Fail(v.line, fmt::format("unknown tile key '{}' (known: colour, noise)", key));
            }
          }
          tiles.push_back(t);
        }
        // Fewer tiles than places is accepted. Five tiles in a 2 x 2 atlas are refused.
        if (static_cast<int>(tiles.size()) > columns * rows) {
          d.Fail(list->line, fmt::format("{} tiles do not fit a {} x {} atlas", tiles.size(), columns, rows));
        }
      }
    }
    if (columns * tileSize > kMaxSize || rows * tileSize > kMaxSize) {
      d.Fail(0, fmt::format("the atlas would be wider or taller than {} pixels", kMaxSize));
    }
    return MakeAtlasTexture(columns, rows, tileSize, tiles, Seed(d));
  }
  if (generator == "disc") {
    d.AllowOnly({"size", "colour", "softness", "ring", "filter", "wrap", "mipmaps"});
    // A disc is square, so 'size' sets both sides and 'width' and 'height' are not accepted.
    return MakeDiscTexture(size("size", 128), ToColour32(d.ColourValue("colour", kWhite)),
                           d.Number("softness", 1.5f, 0.0f, 64.0f), d.Number("ring", 0.0f, 0.0f, 4096.0f));
  }
  if (generator == "arrow") {
    d.AllowOnly({"size", "colour", "softness", "shaft", "filter", "wrap", "mipmaps"});
    return MakeArrowTexture(size("size", 128), ToColour32(d.ColourValue("colour", kWhite)),
                            d.Number("softness", 1.5f, 0.0f, 64.0f), d.Number("shaft", 0.34f, 0.02f, 0.9f));
  }
  // The key is known to exist, since MakeTextureAsset gets here only after checking for it. The
  // null result always comes with a recorded problem.
  d.Fail(d.Find("generator")->line,
         fmt::format("unknown texture generator '{}' (known: solid, checker, gradient, noise, atlas, disc, arrow)",
                     generator));
  return nullptr;
}

// A request without data is for a built-in texture, of which "White" is the only one. With data,
// reading goes in three steps, the generator's name, the texture, then the sampling settings, and
// each ends with a check that gives up on a recorded problem.
std::shared_ptr<Asset> MakeTextureAsset(const AssetRequest& request) {
  if (!request.data) {
    if (request.name == "White") return MakeSolidTexture(Colour32{255, 255, 255, 255}, 1, 1);
    request.error = fmt::format("no texture named '{}' (built in: White)", request.name);
    return nullptr;
  }
  AssetData d(request.data, request.source);
  if (!d.Has("generator")) d.Fail(0, "a texture file needs a 'generator'");
  const std::string generator = d.String("generator", "");
  // Stops before FromGenerator, which relies on the 'generator' key being there.
  if (ReportProblem(d, request)) return nullptr;
  std::shared_ptr<Texture> texture = FromGenerator(d, generator);
  // Has to come before the lines below, which use `texture` without a null check: an unknown
  // generator returns null.
  if (ReportProblem(d, request)) return nullptr;
  // Each setting is changed only if its key is present; otherwise the one the texture came with
  // stands. Choice returns the position in its list, so 0 is "point" here and 1 is "clamp" below.
  if (d.Has("filter")) texture->filter = d.Choice("filter", {"point", "bilinear"}, 1) == 0 ? Texture::Filter::Point : Texture::Filter::Bilinear;
  if (d.Has("wrap")) texture->wrap = d.Choice("wrap", {"repeat", "clamp"}, 0) == 1 ? Texture::Wrap::Clamp : Texture::Wrap::Repeat;
  if (d.Has("mipmaps")) texture->mipmaps = d.Bool("mipmaps", true);
  // Checked once more because the three settings above can record problems of their own.
  if (ReportProblem(d, request)) return nullptr;
  return texture;
}

}  // namespace

// Ties the kind's name and its folder to the function that makes the asset; the name is the same
// string as Texture::kAssetKind.
REGISTER_ASSET_KIND("texture", "textures", MakeTextureAsset);

}  // namespace engine
