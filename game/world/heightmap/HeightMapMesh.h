#pragma once
// The height map's grid mesh: `size`.x by `size`.z units, with as many vertices along x and z as
// those extents truncated, heights `size`.y times the noise sampled over ten lattice cells along
// each axis at the fixed height 1.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Maths.h"
#include "engine/core/Mesh.h"
#include "game/world/heightmap/PerlinNoise.h"

namespace game {

struct HeightMapGrid {
  std::int64_t columns = 0;  // vertices along x
  std::int64_t rows = 0;     // vertices along z
  std::int64_t vertices() const { return columns * rows; }
};

// A bound well inside the 32-bit indices (and the renderer's index count): about a million
// vertices, 26 times the default grid and some 75 MB of mesh.
inline constexpr std::int64_t kMaxHeightMapVertices = std::int64_t{1} << 20;

// The vertex counts of `size`: its x and z truncated, 0 when negative or not a number.
HeightMapGrid GridOf(engine::Vec3 size);

// Why a grid cannot be built (one vertex along an axis spans nothing; too many vertices), or
// nothing when it can. A grid without vertices (an extent below 1) is buildable: it is empty.
std::optional<std::string> RefusalOf(const HeightMapGrid& grid);

// Fills `mesh` with the grid of `size`: positions, texture coordinates, triangles, smooth normals,
// zero tangents and bounds; the mesh is left empty when the grid is refused or has no vertices.
void BuildHeightMapMesh(const PerlinNoise& noise, engine::Vec3 size, engine::Mesh& mesh);

}  // namespace game
