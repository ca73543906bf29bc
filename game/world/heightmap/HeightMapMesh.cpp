#include "game/world/heightmap/HeightMapMesh.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

namespace game {

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

std::int64_t VertexCount(float extent) {
  const double whole = std::trunc(static_cast<double>(extent));
  if (!(whole > 0.0)) return 0;  // negative, zero or not a number
  // Anything this large is refused anyway; the cap keeps the product of the two in range.
  return whole > 1e9 ? std::int64_t{1000000000} : static_cast<std::int64_t>(whole);
}

}  // namespace

HeightMapGrid GridOf(Vec3 size) { return HeightMapGrid{VertexCount(size.x), VertexCount(size.z)}; }

std::optional<std::string> RefusalOf(const HeightMapGrid& grid) {
  if (grid.columns < 1 || grid.rows < 1) return std::nullopt;
  if (grid.columns < 2 || grid.rows < 2) {
    return fmt::format("{} x {} vertices: a grid needs at least 2 along x and along z", grid.columns, grid.rows);
  }
  if (grid.vertices() > kMaxHeightMapVertices) {
    return fmt::format("{} x {} vertices: more than the {} a height map may have", grid.columns, grid.rows,
                       kMaxHeightMapVertices);
  }
  return std::nullopt;
}

void BuildHeightMapMesh(const PerlinNoise& noise, Vec3 size, Mesh& mesh) {
  const HeightMapGrid grid = GridOf(size);
  if (grid.vertices() == 0 || RefusalOf(grid)) {
    mesh.Clear();
    return;
  }
  const int w = static_cast<int>(grid.columns);
  const int h = static_cast<int>(grid.rows);
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);

  // Sized in place, so a rebuild of the same grid reuses the storage.
  mesh.colours.clear();
  mesh.positions.resize(count);
  mesh.uvs.resize(count);
  const float stepX = size.x / static_cast<float>(w - 1);
  const float stepZ = size.z / static_cast<float>(h - 1);
  const float stepU = 1.0f / static_cast<float>(w - 1);
  const float stepV = 1.0f / static_cast<float>(h - 1);
  const float width = static_cast<float>(w), depth = static_cast<float>(h);
  // Divided by the vertex counts, not the spans: the last row and column stop just short of the
  // tenth lattice line.
  std::vector<float> noiseX(static_cast<std::size_t>(w)), noiseRow(static_cast<std::size_t>(w));
  for (int j = 0; j < w; ++j) noiseX[static_cast<std::size_t>(j)] = 10.0f * static_cast<float>(j) / width;
  for (int i = 0; i < h; ++i) {
    const float row = static_cast<float>(i);
    noise.NoiseRow(noiseX.data(), w, 1.0f, 10.0f * row / depth, noiseRow.data());
    Vec3* positions = &mesh.positions[static_cast<std::size_t>(i) * static_cast<std::size_t>(w)];
    Vec2* uvs = &mesh.uvs[static_cast<std::size_t>(i) * static_cast<std::size_t>(w)];
    for (int j = 0; j < w; ++j) {
      const float column = static_cast<float>(j);
      positions[j] = Vec3(stepX * column, size.y * noiseRow[static_cast<std::size_t>(j)], stepZ * row);
      uvs[j] = Vec2(stepU * column, stepV * row);
    }
  }

  // Two triangles a quad, wound so that their normals point up.
  mesh.indices.resize(static_cast<std::size_t>(w - 1) * static_cast<std::size_t>(h - 1) * 6);
  std::uint32_t* out = mesh.indices.data();
  for (int r = 0; r + 1 < h; ++r) {
    for (int c = 0; c + 1 < w; ++c) {
      const auto a = static_cast<std::uint32_t>(r * w + c);
      const auto b = static_cast<std::uint32_t>((r + 1) * w + c);
      *out++ = a;
      *out++ = b;
      *out++ = a + 1;
      *out++ = b;
      *out++ = b + 1;
      *out++ = a + 1;
    }
  }

  mesh.RecalculateNormals();
  // Nothing here is normal-mapped: the tangents are present, as zeros.
  mesh.tangents.assign(count, Vec4(0.0f));
  mesh.RecalculateBounds();
  mesh.MarkChanged();
}

}  // namespace game
