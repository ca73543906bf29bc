#pragma once
// Ground as a grid of heights: cheap to build (no triangle tree) and exact for terrain made of
// square cells. Corner (x, z) of the grid stands at (x * cellSize, height, z * cellSize) in the
// object's own frame (the object's scale applies on top; mirroring is ignored). Each cell is split
// into two triangles along the diagonal from corner (x + 1, z) to corner (x, z + 1), the same
// split as a mesh built from triangles (x, z) (x, z + 1) (x + 1, z) and (x + 1, z) (x, z + 1)
// (x + 1, z + 1), so ray casts and contacts meet exactly the surface such a mesh draws.
// Static scenery only: the grid does not move with a body.

#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

struct HeightfieldGrid {
  int columns = 0;  // corners along x
  int rows = 0;     // corners along z
  std::vector<float> heights;  // rows x columns, row by row: heights[z * columns + x]

  // At least 2 x 2 corners, one finite height for each.
  bool Usable() const;
};

class HeightfieldCollider final : public Collider {
 public:
  // Setting: the side of one cell, in the object's own units.
  float cellSize = 1.0f;

  // Replaces the grid; the shape is rebuilt before the next step or query. Heights are
  // row by row, z outer, x inner (`columns` corners along x, `rows` along z).
  void SetHeights(int columns, int rows, std::vector<float> heights);
  // The same, reusing the grid's storage: fill `mutableHeights()` after `Resize`, then `Commit`.
  void Resize(int columns, int rows);
  std::vector<float>& mutableHeights() { return grid_.heights; }
  void Commit() { ++version_; }

  const HeightfieldGrid& grid() const { return grid_; }
  // Height of the surface at a point of the object's own frame (x, z), between the grid's
  // corners as the two triangles of its cell interpolate; 0 outside the grid.
  float HeightAt(float x, float z) const;

  ColliderShape shape() const override;

 private:
  HeightfieldGrid grid_;
  std::uint64_t version_ = 1;
};

}  // namespace engine
