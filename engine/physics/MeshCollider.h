#pragma once
// A collider made of a mesh's triangles: terrain tiles hand it their generated mesh, scene files
// name a mesh asset. The shape follows the mesh: it is rebuilt when the mesh's version changes.
// Triangle meshes suit static scenery; `convex` wraps the vertices in their convex hull instead,
// which moving bodies can use.

#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider final : public Collider {
 public:
  std::shared_ptr<Mesh> mesh;
  bool convex = false;

  void SetMesh(std::shared_ptr<Mesh> newMesh) { mesh = std::move(newMesh); }
  ColliderShape shape() const override;
};

}  // namespace engine
