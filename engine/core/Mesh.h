#pragma once
// A mesh: vertex attributes and triangles, made by our code (primitives, generated shapes,
// terrain tiles). Shared by the renderer (which uploads it when its version changes) and by
// physics (mesh colliders).

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Maths.h"

namespace engine {

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  bool empty = true;
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  void Encapsulate(Vec3 point);
};

class Mesh : public Asset {
 public:
  static constexpr const char* kAssetKind = "mesh";

  // Per vertex; normals, uvs, colours and tangents are either empty or as long as positions.
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;           // (0, 0) is the bottom-left of a texture
  std::vector<Colour32> colours;   // empty: white
  std::vector<Vec4> tangents;      // xyz and a handedness sign in w
  // Three per triangle, wound so that (b - a) x (c - a) points out of the surface (clockwise
  // seen from outside, in our left-handed frame).
  std::vector<std::uint32_t> indices;

  void Clear();
  // Smooth normals from the triangles: each vertex gets the area-weighted sum of the normals of
  // the triangles that use it (flat shading comes from vertices that are not shared).
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  std::size_t triangleCount() const { return indices.size() / 3; }
  // Attribute sizes match and every index is in range; `error` says what is wrong otherwise.
  bool Validate(std::string& error) const;

  // Anything that changed the data calls this, so uploads and colliders follow.
  void MarkChanged() {
    ++version_;
    changesAnywhere_.fetch_add(1, std::memory_order_relaxed);
  }
  std::uint64_t version() const { return version_; }
  // Grows with every change to any mesh: a batch whose members' meshes might have changed
  // looks at them again only when this moved.
  static std::uint64_t ChangesAnywhere() { return changesAnywhere_.load(std::memory_order_relaxed); }

  // Appends `other` transformed by `transform`, its vertex colours multiplied by `tint` if
  // given (used to batch static scenery and to build models from primitives).
  void Append(const Mesh& other, const Mat4& transform, std::optional<Colour32> tint = std::nullopt);

 private:
  Bounds bounds_;
  std::uint64_t version_ = 1;
  inline static std::atomic<std::uint64_t> changesAnywhere_{0};
};

}  // namespace engine
