/*
 * Copies the assembled lists into a new mesh, and separately derives tangents for a finished mesh.
 * The tangent pass sums each triangle's texture directions at its three corners, then makes one
 * tangent per vertex from the sums. It reads the mesh's normals, so those must be current before
 * it runs.
 */
#include "game/world/terrain/Geometry.h"

#include "engine/core/Mesh.h"

namespace game {

using namespace engine;

std::shared_ptr<Mesh> Geometry::ConvertToKestrelMesh() const {
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = verts;
  mesh->indices = indices;
  mesh->uvs = uvs;
  mesh->colours = colours;
  mesh->normals = normals;
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

void Geometry::CalculateTangents(Mesh& mesh) {
  const std::size_t count = mesh.positions.size();
  std::vector<Vec3> tan1(count, Vec3(0.0f)), tan2(count, Vec3(0.0f));
  const bool withUvs = mesh.uvs.size() == count;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t i1 = mesh.indices[i], i2 = mesh.indices[i + 1], i3 = mesh.indices[i + 2];
    // A triangle with an index past the vertices is skipped, so the sums are not written out of
    // bounds.
    if (i1 >= count || i2 >= count || i3 >= count) continue;
    const Vec3 e1 = mesh.positions[i2] - mesh.positions[i1];
    const Vec3 e2 = mesh.positions[i3] - mesh.positions[i1];
    const Vec2 w1 = withUvs ? mesh.uvs[i1] : Vec2(0.0f);
    const Vec2 w2 = withUvs ? mesh.uvs[i2] : Vec2(0.0f);
    const Vec2 w3 = withUvs ? mesh.uvs[i3] : Vec2(0.0f);
    const float s1 = w2.x - w1.x, s2 = w3.x - w1.x;
    const float t1 = w2.y - w1.y, t2 = w3.y - w1.y;
    const float r = 1.0f / (s1 * t2 - s2 * t1);
    // With edges (1,0,0) and (0,0,1) and texture steps (1,0) and (0,1), r is 1, sdir is the first
    // edge and tdir the second.
    const Vec3 sdir = (t2 * e1 - t1 * e2) * r;
    const Vec3 tdir = (s1 * e2 - s2 * e1) * r;
    for (std::uint32_t v : {i1, i2, i3}) {
      tan1[v] += sdir;
      tan2[v] += tdir;
    }
  }
  mesh.tangents.resize(count);
  for (std::size_t v = 0; v < count; ++v) {
    const Vec3 n = v < mesh.normals.size() ? glm::normalize(mesh.normals[v]) : kWorldUp;
    // Removing the part along the normal keeps the tangent perpendicular to it.
    const Vec3 t = glm::normalize(tan1[v] - n * glm::dot(n, tan1[v]));
    // Mirrored texture coordinates turn tdir against cross(n, t), which gives -1.
    const float w = glm::dot(glm::cross(n, t), tan2[v]) < 0.0f ? -1.0f : 1.0f;
    mesh.tangents[v] = Vec4(t, w);
  }
  mesh.MarkChanged();
}

}  // namespace game
