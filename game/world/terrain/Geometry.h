#pragma once
// The lists a mesh is assembled from, quad by quad, before they are handed to a mesh in one go.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Maths.h"

namespace engine {
class Mesh;
}

namespace game {

class Geometry {
 public:
  std::vector<std::uint32_t> indices;  // three per triangle
  std::vector<engine::Vec2> uvs;
  std::vector<engine::Vec3> verts;
  std::vector<engine::Vec3> normals;
  std::vector<engine::Colour32> colours;
  int curVert = 0;  // where the next quad's vertices start

  // A new mesh holding the lists (normals as given, then recomputed from the triangles).
  std::shared_ptr<engine::Mesh> ConvertToKestrelMesh() const;
  // Per-vertex tangents from positions, normals and texture coordinates (Lengyel's method);
  // the handedness goes in w. A triangle whose texture coordinates have no area divides by zero
  // and spreads what that gives, as the method does.
  static void CalculateTangents(engine::Mesh& mesh);
};

}  // namespace game
