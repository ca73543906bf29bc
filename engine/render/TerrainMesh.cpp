/*
 * Builds a ground mesh from a sum of round bumps. MakeTerrainFromData reads and checks an asset's
 * keys into a TerrainSettings, and only if no problem was recorded does MakeTerrain turn it into
 * vertices and triangles. Height and slope both come from Shape, so the normals fit the heights
 * whatever the grid's fineness. MakeTerrain works in a fixed order: mark the corners in use,
 * number them as vertices, index the cells, then hang skirts from vertices that already exist.
 */
#include "engine/render/TerrainMesh.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "engine/core/SettingTraits.h"
#include "engine/render/AssetData.h"

namespace engine {

namespace {

// The largest size, bump radius, hole and skirt an asset file may ask for.
constexpr float kBig = 1e5f;

struct BumpShape {
  float height = 0.0f;
  float slope = 0.0f;  // d(height) / d(distance from the centre)
};

// A raised cosine: h at the centre, h / 2 at half the radius, 0 with a flat tangent at the
// radius and beyond.
BumpShape Shape(const TerrainBump& bump, float distance) {
  // Past the radius the cosine would rise again, so it is cut off here. This also returns before
  // the division when the radius is 0.
  if (distance >= bump.radius) return {};
  const float k = glm::pi<float>() / bump.radius;
  // The second value is the derivative of the first. With height 10 and radius 4, distance 2 gives
  // cos(pi / 2) = 0, so height 5 and slope -5 * pi / 4, about -3.93.
  return {bump.height * 0.5f * (1.0f + std::cos(k * distance)), -bump.height * 0.5f * k * std::sin(k * distance)};
}

// Cell (i, j) of an n x n grid of `size`: its centre, to test against the hole.
bool CellInHole(const TerrainSettings& s, int i, int j) {
  if (s.hole <= 0.0f) return false;
  // With size 100 and 4 subdivisions the centres lie at -37.5, -12.5, 12.5 and 37.5. A hole of 40
  // reaches 20 each way and takes out the middle two by two cells, so the real opening is 50 wide:
  // it follows the grid lines, not the exact hole size.
  const auto centre = [&](int k) {
    return ((static_cast<float>(k) + 0.5f) / static_cast<float>(s.subdivisions) - 0.5f) * s.size;
  };
  const float half = s.hole * 0.5f;
  return std::abs(centre(i)) < half && std::abs(centre(j)) < half;
}

}  // namespace

float TerrainHeight(const std::vector<TerrainBump>& bumps, float x, float z) {
  float height = 0.0f;
  for (const TerrainBump& bump : bumps) height += Shape(bump, std::hypot(x - bump.x, z - bump.z)).height;
  return height;
}

Vec3 TerrainNormal(const std::vector<TerrainBump>& bumps, float x, float z) {
  Vec2 gradient(0.0f);  // d(height)/dx, d(height)/dz
  for (const TerrainBump& bump : bumps) {
    const Vec2 away(x - bump.x, z - bump.z);
    const float distance = glm::length(away);
    if (distance <= 0.0f) continue;  // the top of a bump is level
    // Splits the slope along the radius into x and z by the unit vector away from the centre: an
    // offset of (3, 4) with slope -2 adds (-1.2, -1.6). The skip above also avoids dividing by a
    // distance of 0.
    gradient += away / distance * Shape(bump, distance).slope;
  }
  // The surface y = h(x, z) is spanned by (1, dh/dx, 0) and (0, dh/dz, 1).
  return glm::normalize(Vec3(-gradient.x, 1.0f, -gradient.y));
}

Colour32 TerrainBandColour(const std::vector<TerrainBand>& bands, float height, bool stepped) {
  if (bands.empty()) return Colour32{255, 255, 255, 255};
  if (height <= bands.front().height) return bands.front().colour;
  for (std::size_t k = 1; k < bands.size(); ++k) {
    // The first band above the height ends the search, so the height is at or above band k - 1 and
    // below band k, and the divisor below is greater than 0. For bands at 0 and 10, height 2.5
    // blends with t = 0.25, or takes the colour at 0 when stepped.
    if (height >= bands[k].height) continue;
    const TerrainBand& below = bands[k - 1];
    if (stepped) return below.colour;
    const float t = (height - below.height) / (bands[k].height - below.height);
    return ToColour32(Lerp(ToColour(below.colour), ToColour(bands[k].colour), t));
  }
  return bands.back().colour;
}

std::shared_ptr<Mesh> MakeTerrain(const TerrainSettings& s) {
  auto mesh = std::make_shared<Mesh>();
  const int n = std::max(s.subdivisions, 1);
  const auto columns = static_cast<std::size_t>(n + 1);
  // Cells outside the grid count as not kept, so the skirt pass can treat the outer rim and the
  // hole's edge alike.
  auto kept = [&](int i, int j) { return i >= 0 && j >= 0 && i < n && j < n && !CellInHole(s, i, j); };

  // Only the corners of kept cells become vertices (a ring's middle has none).
  std::vector<bool> used(columns * columns, false);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      if (!kept(i, j)) continue;
      for (int dj = 0; dj < 2; ++dj) {
        // Neighbouring cells share corners; marking them first gives each corner one vertex
        // however many cells use it.
        for (int di = 0; di < 2; ++di) used[static_cast<std::size_t>(j + dj) * columns + static_cast<std::size_t>(i + di)] = true;
      }
    }
  }
  // Marks a grid corner without a vertex. Lookups are made only for corners of kept cells, which
  // were all marked above, so this value never gets into the indices.
  constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> vertexOf(columns * columns, kNone);
  const bool coloured = !s.bands.empty();
  for (std::size_t j = 0; j < columns; ++j) {
    for (std::size_t i = 0; i < columns; ++i) {
      if (!used[j * columns + i]) continue;
      // Position follows from the texture coordinate: with 32 cells and size 100, column 8 has u =
      // 0.25 and x = -25.
      const Vec2 uv(static_cast<float>(i) / static_cast<float>(n), static_cast<float>(j) / static_cast<float>(n));
      const float x = (uv.x - 0.5f) * s.size, z = (uv.y - 0.5f) * s.size;
      const float y = TerrainHeight(s.bumps, x, z);
      // Taken before the push, when the size is still the new vertex's index.
      vertexOf[j * columns + i] = static_cast<std::uint32_t>(mesh->positions.size());
      mesh->positions.push_back(Vec3(x, y, z));
      mesh->normals.push_back(TerrainNormal(s.bumps, x, z));
      mesh->uvs.push_back(uv);
      // Colours are written for every vertex or for none, which keeps the array parallel to the
      // positions; the skirts below follow the same rule.
      if (coloured) mesh->colours.push_back(TerrainBandColour(s.bands, y, s.stepped));
    }
  }
  auto at = [&](int i, int j) { return vertexOf[static_cast<std::size_t>(j) * columns + static_cast<std::size_t>(i)]; };

  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      if (!kept(i, j)) continue;
      // In a unit cell, i01 - i00 is (0, 0, 1) and i11 - i00 is (1, 0, 1); their cross product is
      // (0, 1, 0), which is up.
      const std::uint32_t i00 = at(i, j), i10 = at(i + 1, j), i01 = at(i, j + 1), i11 = at(i + 1, j + 1);
      // (b - a) x (c - a) points up for these orders (as for the flat plane).
      mesh->indices.insert(mesh->indices.end(), {i00, i01, i11, i00, i11, i10});
    }
  }

  if (s.skirt > 0.0f) {
    // A strip down from each edge of a kept cell whose neighbour across it is missing.
    auto hang = [&](std::uint32_t top) {
      const auto bottom = static_cast<std::uint32_t>(mesh->positions.size());
      mesh->positions.push_back(mesh->positions[top] - Vec3(0.0f, s.skirt, 0.0f));
      mesh->normals.push_back(mesh->normals[top]);  // shaded as the ground it hangs from
      mesh->uvs.push_back(mesh->uvs[top]);
      if (coloured) mesh->colours.push_back(mesh->colours[top]);
      return bottom;
    };
    auto addTriangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
      const Vec3 pa = mesh->positions[a];
      // Swaps two corners when the triangle faces inwards, so the table of sides below need not
      // list its corners in winding order.
      if (glm::dot(glm::cross(mesh->positions[b] - pa, mesh->positions[c] - pa), outward) < 0.0f) std::swap(b, c);
      mesh->indices.insert(mesh->indices.end(), {a, b, c});
    };
    struct Side {
      int di, dj;                 // towards the neighbour
      std::array<int, 4> corners;  // the edge's two corners as (i, j) offsets within the cell
    };
    const std::array<Side, 4> sides = {{
        {-1, 0, {0, 0, 0, 1}},
        {1, 0, {1, 0, 1, 1}},
        {0, -1, {0, 0, 1, 0}},
        {0, 1, {0, 1, 1, 1}},
    }};
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        if (!kept(i, j)) continue;
        for (const Side& side : sides) {
          // A kept neighbour shares this edge, so there is no gap to cover.
          if (kept(i + side.di, j + side.dj)) continue;
          const Vec3 outward(static_cast<float>(side.di), 0.0f, static_cast<float>(side.dj));
          const std::uint32_t a = at(i + side.corners[0], j + side.corners[1]);
          const std::uint32_t b = at(i + side.corners[2], j + side.corners[3]);
          // Every open edge gets its own two bottom vertices, even where two edges meet at a
          // corner; the top ones are shared with the ground.
          const std::uint32_t a2 = hang(a), b2 = hang(b);
          addTriangle(a, b, b2, outward);
          addTriangle(a, b2, a2, outward);
        }
      }
    }
  }

  // Done after the skirts, whose bottom vertices can lie lower than any of the ground.
  mesh->RecalculateBounds();
  mesh->MarkChanged();
  return mesh;
}

namespace {

// The numbers of an array item of `count` numbers; false (with the problem recorded) otherwise.
bool ReadNumbers(AssetData& d, const Value& item, std::string_view key, std::size_t index, std::string_view form,
                 float* out, std::size_t count) {
  // The size is compared first, so the loop below never reads past the item's end. `out` is
  // written only once all the numbers have passed.
  bool fits = item.kind == Value::Kind::Array && item.items.size() == count;
  for (std::size_t k = 0; fits && k < count; ++k) fits = item.items[k].IsNumber();
  if (!fits) {
    d.Fail(item.line, fmt::format("'{}' item {} must be {}", key, index + 1, form));
    return false;
  }
  for (std::size_t k = 0; k < count; ++k) out[k] = static_cast<float>(item.items[k].AsNumber());
  return true;
}

// A null result means either that the key is absent, which is fine, or that it is not an array,
// which has been recorded in `d`; d.ok() tells the two apart.
const Value* ArrayOf(AssetData& d, std::string_view key, std::string_view form) {
  const Value* v = d.Find(key);
  if (!v) return nullptr;
  if (v->kind != Value::Kind::Array) {
    d.Fail(v->line, fmt::format("'{}' must be an array of {}, not {}", key, form, v->KindName()));
    return nullptr;
  }
  return v;
}

std::vector<TerrainBump> ReadBumps(AssetData& d) {
  std::vector<TerrainBump> bumps;
  constexpr std::string_view kForm = "[x, z, radius, height]";
  const Value* list = ArrayOf(d, "bumps", kForm);
  if (!list) return bumps;
  // Does not start if an earlier key has already failed. A negative height is accepted and digs a
  // hollow; only the radius is limited.
  for (std::size_t k = 0; k < list->items.size() && d.ok(); ++k) {
    const Value& item = list->items[k];
    std::array<float, 4> f{};
    if (!ReadNumbers(d, item, "bumps", k, kForm, f.data(), f.size())) break;
    if (!(f[2] > 0.0f && f[2] <= kBig)) {
      d.Fail(item.line, fmt::format("'bumps' item {}: the radius must lie above 0 and up to {}", k + 1, kBig));
      break;
    }
    bumps.push_back({f[0], f[1], f[2], f[3]});
  }
  return bumps;
}

std::vector<TerrainBand> ReadBands(AssetData& d) {
  std::vector<TerrainBand> bands;
  constexpr std::string_view kForm = "[height, colour]";
  const Value* list = ArrayOf(d, "bands", kForm);
  if (!list) return bands;
  // Leaving the key out means no vertex colours, but an empty array is refused.
  if (list->items.empty()) d.Fail(list->line, "'bands' needs at least one [height, colour]");
  for (std::size_t k = 0; k < list->items.size() && d.ok(); ++k) {
    const Value& item = list->items[k];
    if (item.kind != Value::Kind::Array || item.items.size() != 2 || !item.items[0].IsNumber()) {
      d.Fail(item.line, fmt::format("'bands' item {} must be {}", k + 1, kForm));
      break;
    }
    const auto height = static_cast<float>(item.items[0].AsNumber());
    // Equal heights are refused too, as TerrainBandColour searches the bands in rising order.
    if (!bands.empty() && !(height > bands.back().height)) {
      d.Fail(item.line, fmt::format("'bands' must rise in height (item {} is at {} after {})", k + 1,
                                    DescribeFloat(height), DescribeFloat(bands.back().height)));
      break;
    }
    // Read on the side so that the message can name the key and the item.
    const Value& written = item.items[1];
    AssetData scratch(nullptr, "colour");
    const Colour colour = scratch.ColourFrom(written, Colour{1, 1, 1, 1});
    if (!scratch.ok()) {
      // Rebuilds the prefix the scratch reader puts before its message, to cut it off by length:
      // "colour:12: " is 11 characters. The word has to match the source name given to `scratch`.
      const std::string where = fmt::format("colour:{}: ", written.line);
      d.Fail(item.line, fmt::format("'bands' item {}: {}", k + 1, scratch.error().substr(where.size())));
      break;
    }
    bands.push_back({height, ToColour32(colour)});
  }
  return bands;
}

}  // namespace

std::shared_ptr<Mesh> MakeTerrainFromData(AssetData& d) {
  d.AllowOnly({"size", "subdivisions", "bumps", "bands", "stepped", "hole", "skirt"});
  TerrainSettings s;
  s.size = d.Number("size", s.size, 1e-4f, kBig);
  s.subdivisions = d.Integer("subdivisions", s.subdivisions, 1, 512);
  s.bumps = ReadBumps(d);
  s.bands = ReadBands(d);
  s.stepped = d.Bool("stepped", s.stepped);
  s.hole = d.Number("hole", 0.0f, 0.0f, kBig);
  s.skirt = d.Number("skirt", 0.0f, 0.0f, kBig);
  // Without the key the hole is 0 and so below any accepted size, which means that Find cannot
  // return null here.
  if (s.hole >= s.size && d.ok()) d.Fail(d.Find("hole")->line, "'hole' must be smaller than 'size'");
  if (!d.ok()) return nullptr;
  return MakeTerrain(s);
}

}  // namespace engine
