/*
 * Describes a mesh as a collider shape; without a mesh the kind stays None, and the version makes
 * a mesh edited in place compare unequal to its earlier shape.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Registration.h"
#include "engine/core/Mesh.h"

namespace engine {

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  if (!mesh) return s;
  s.kind = convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
  s.mesh = mesh.get();
  s.meshVersion = mesh->version();
  return s;
}

REGISTER_COMPONENT(MeshCollider)
    .Base<Collider>()
    .Setting("mesh", &MeshCollider::mesh)
    .Setting("convex", &MeshCollider::convex);

}  // namespace engine
