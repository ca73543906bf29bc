/*
 * Keeps a mesh's vertex lists, triangle indices and cached bounds consistent while geometry is
 * built, merged and checked. The lists are public, so code that edits positions directly must call
 * RecalculateBounds itself, whereas Append updates the bounds as it goes. Clear,
 * RecalculateNormals and Append finish with MarkChanged, which lets users of the version notice
 * the new data.
 */
#include "engine/core/Mesh.h"

#include <fmt/format.h>

namespace engine {

void Bounds::Encapsulate(Vec3 point) {
  if (empty) {
    // The first point replaces the zero defaults; otherwise a lone point at (5, 5, 5) would give a
    // box reaching back to the origin.
    min = max = point;
    empty = false;
    return;
  }
  min = glm::min(min, point);
  max = glm::max(max, point);
}

void Mesh::Clear() {
  positions.clear();
  normals.clear();
  uvs.clear();
  colours.clear();
  tangents.clear();
  indices.clear();
  bounds_ = Bounds{};
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0.0f));
  // Leftover indices that form no whole triangle are ignored: with 4 indices only the first three
  // are used.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // The cross product's length is twice the triangle's area: larger faces weigh more.
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    const float length = glm::length(n);
    // A vertex that no triangle uses, or whose sum cancels out, has no direction to normalise and
    // gets straight up instead of a division by zero.
    n = length > 0.0f ? n / length : Vec3(0.0f, 1.0f, 0.0f);
  }
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  bounds_ = Bounds{};
  for (const Vec3& p : positions) bounds_.Encapsulate(p);
}

bool Mesh::Validate(std::string& error) const {
  const std::size_t n = positions.size();
  auto sized = [n](std::size_t s) { return s == 0 || s == n; };
  if (!sized(normals.size()) || !sized(uvs.size()) || !sized(colours.size()) || !sized(tangents.size())) {
    error = fmt::format("attribute lists differ in length from the {} positions", n);
    return false;
  }
  if (indices.size() % 3 != 0) {
    error = fmt::format("{} indices do not make whole triangles", indices.size());
    return false;
  }
  for (std::uint32_t index : indices) {
    if (index >= n) {
      error = fmt::format("index {} is beyond the {} vertices", index, n);
      return false;
    }
  }
  return true;
}

void Mesh::Append(const Mesh& other, const Mat4& transform, std::optional<Colour32> tint) {
  const std::uint32_t base = static_cast<std::uint32_t>(positions.size());
  // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, normal
  // (1, 1, 0) becomes (0.5, 1, 0) before normalising, still at right angles to the edge (1, -1,
  // 0), now (2, -1, 0).
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  const bool hadColours = !colours.empty() || !other.colours.empty() || tint.has_value();
  // An attribute that either mesh has must cover every vertex, so the existing ones are filled
  // with defaults before the loop adds one entry per new vertex.
  if (hadColours && colours.size() < positions.size()) colours.resize(positions.size(), Colour32{255, 255, 255, 255});
  const bool withNormals = !normals.empty() || !other.normals.empty();
  if (withNormals && normals.size() < positions.size()) normals.resize(positions.size(), kWorldUp);
  const bool withUvs = !uvs.empty() || !other.uvs.empty();
  if (withUvs && uvs.size() < positions.size()) uvs.resize(positions.size(), Vec2(0.0f));

  for (std::size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vec3(transform * Vec4(other.positions[i], 1.0f)));
    if (withNormals) {
      const Vec3 n = i < other.normals.size() ? other.normals[i] : kWorldUp;
      const Vec3 moved = normalMatrix * n;
      const float length = glm::length(moved);
      normals.push_back(length > 0.0f ? moved / length : kWorldUp);
    }
    if (withUvs) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0.0f));
    if (hadColours) {
      Colour32 c = i < other.colours.size() ? other.colours[i] : Colour32{255, 255, 255, 255};
      if (tint) {
        // Integer product scaled back to a byte, rounding down: 255 leaves a channel unchanged,
        // and 128 with 128 gives 64.
        auto mul = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a * b / 255); };
        c = Colour32{mul(c.r, tint->r), mul(c.g, tint->g), mul(c.b, tint->b), mul(c.a, tint->a)};
      }
      colours.push_back(c);
    }
  }
  tangents.clear();  // no longer describe every vertex; recompute when needed
  for (std::uint32_t index : other.indices) indices.push_back(base + index);
  // Grown by the new points when the bounds held the old ones, so batching many meshes into one
  // stays linear.
  if (base == 0 || bounds_.empty) {
    // Bounds still marked empty say nothing about the older points, so all positions are measured,
    // not just the appended ones.
    RecalculateBounds();
  } else {
    for (std::size_t i = base; i < positions.size(); ++i) bounds_.Encapsulate(positions[i]);
  }
  MarkChanged();
}

}  // namespace engine
