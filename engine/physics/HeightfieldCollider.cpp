/*
 * Holds a grid of heights, offers it to the physics world as a shape and answers height queries
 * from the same data. Edits count only once Commit raises the version: SetHeights does so itself,
 * while Resize leaves it to the caller, after the heights are filled in.
 */
#include "engine/physics/HeightfieldCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"

namespace engine {

bool HeightfieldGrid::Usable() const {
  if (columns < 2 || rows < 2) return false;
  if (heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) return false;
  return std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); });
}

void HeightfieldCollider::SetHeights(int columns, int rows, std::vector<float> heights) {
  grid_.columns = columns;
  grid_.rows = rows;
  grid_.heights = std::move(heights);
  Commit();
}

void HeightfieldCollider::Resize(int columns, int rows) {
  // Negative counts become 0, since cast to size_t they would ask for an enormous grid.
  grid_.columns = std::max(columns, 0);
  grid_.rows = std::max(rows, 0);
  grid_.heights.assign(static_cast<std::size_t>(grid_.columns) * static_cast<std::size_t>(grid_.rows), 0.0f);
}

float HeightfieldCollider::HeightAt(float x, float z) const {
  const float cell = cellSize > 0.0f ? cellSize : 1.0f;
  const float gx = x / cell, gz = z / cell;
  // The negated comparisons also turn away NaN, which would pass a plain "less than 0" test and
  // reach the integer casts.
  if (grid_.columns < 2 || grid_.rows < 2 || !(gx >= 0.0f) || !(gz >= 0.0f) ||
      gx > static_cast<float>(grid_.columns - 1) || gz > static_cast<float>(grid_.rows - 1) ||
      grid_.heights.size() != static_cast<std::size_t>(grid_.columns) * static_cast<std::size_t>(grid_.rows)) {
    return 0.0f;
  }
  // Keeps the far edge inside the last cell: with 3 columns, gx = 2 gives cx = 1 and fx = 1, so cx
  // + 1 is still a valid corner.
  const int cx = std::min(static_cast<int>(gx), grid_.columns - 2);
  const int cz = std::min(static_cast<int>(gz), grid_.rows - 2);
  const float fx = gx - static_cast<float>(cx), fz = gz - static_cast<float>(cz);
  auto at = [this](int ix, int iz) { return grid_.heights[static_cast<std::size_t>(iz * grid_.columns + ix)]; };
  const float h00 = at(cx, cz), h10 = at(cx + 1, cz), h01 = at(cx, cz + 1), h11 = at(cx + 1, cz + 1);
  // Below the diagonal from (1, 0) to (0, 1): the triangle of the near corner; above: the far one.
  if (fx + fz <= 1.0f) return h00 + (h10 - h00) * fx + (h01 - h00) * fz;
  // Measured back from the far corner: fx = 0.75, fz = 0.5 weighs h11 by 0.25, h01 by 0.25 and h10
  // by 0.5.
  return h11 + (h01 - h11) * (1.0f - fx) + (h10 - h11) * (1.0f - fz);
}

ColliderShape HeightfieldCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Heightfield;
  s.heightfield = &grid_;
  // The grid's address stays the same when its heights change, so the version is what makes two
  // shapes compare unequal.
  s.heightfieldVersion = version_;
  // The cell's side travels as the shape's size, so a changed setting rebuilds the shape too.
  s.size = Vec3(cellSize, 1.0f, cellSize);
  return s;
}

REGISTER_COMPONENT(HeightfieldCollider).Base<Collider>().Setting("cellSize", &HeightfieldCollider::cellSize);

}  // namespace engine
