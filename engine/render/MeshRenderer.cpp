/*
 * Ties the two mesh components to drawing and to static batching. Enabling puts a renderer on the
 * render registry's list, and disabling takes it off again, out of its batch first. Changes made
 * through the methods here mark the owning object, which is what makes a StaticBatch above it walk
 * its members again. The bounds found here are world-space boxes, worked out from the holder's
 * mesh and the object's matrix on each call.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatch.h"

namespace engine {

REGISTER_COMPONENT(MeshHolder).Setting("mesh", &MeshHolder::mesh);

REGISTER_COMPONENT(MeshRenderer)
    .Setting("material", &MeshRenderer::materialAsset)
    .Setting("castShadows", &MeshRenderer::castShadows);

namespace {

void MarkOwner(const Component& c) {
  if (c.attached()) c.object().MarkChanged();
}

}  // namespace

void MeshHolder::SetMesh(std::shared_ptr<Mesh> next) {
  if (next == mesh) return;
  mesh = std::move(next);
  MarkOwner(*this);
}

void MeshRenderer::OnEnable() {
  MarkOwner(*this);
  if (Renderer* renderer = services().renderer) renderer->registry().Add(this);
}

void MeshRenderer::OnDisable() {
  MarkOwner(*this);
  // Forget must come before Remove: it clears batch_ and can put this renderer back on the
  // registry's list, and the registry must not keep a pointer to a disabled renderer.
  if (batch_) batch_->Forget(*this);
  if (Renderer* renderer = services().renderer) renderer->registry().Remove(this);
}

std::shared_ptr<Material> MeshRenderer::materialPtr() {
  // materialAsset can be assigned directly, so the copy is tied to the asset it came from; once
  // they differ, a new copy replaces it. With no asset both pointers are null, so the plain copy
  // is kept between calls.
  if (!ownCopy_ || copiedFrom_ != materialAsset) {
    MarkOwner(*this);
    ownCopy_ = materialAsset ? materialAsset->Clone() : std::make_shared<Material>();
    if (materialAsset) ownCopy_->SetName(materialAsset->name() + " (own copy)");
    copiedFrom_ = materialAsset;
  }
  return ownCopy_;
}

Material& MeshRenderer::material() { return *materialPtr(); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  materialAsset = std::move(material);
  ownCopy_.reset();
  copiedFrom_.reset();
  MarkOwner(*this);
}

const Material* MeshRenderer::drawnMaterial() const {
  if (ownCopy_ && copiedFrom_ == materialAsset) return ownCopy_.get();
  return materialAsset.get();
}

const MeshHolder* MeshRenderer::holder() const { return object().GetComponent<MeshHolder>(); }

const std::shared_ptr<Mesh>& MeshRenderer::meshAsset() const {
  // Lets the function return a reference even when there is no holder to refer into.
  static const std::shared_ptr<Mesh> none;
  const MeshHolder* own = holder();
  return own ? own->mesh : none;
}

Bounds MeshRenderer::worldBounds() const {
  Mesh* m = mesh();
  if (!m) return Bounds{};
  if (m->bounds().empty && !m->positions.empty()) m->RecalculateBounds();
  return TransformBounds(m->bounds(), transform().localToWorldMatrix());
}

Bounds TransformBounds(const Bounds& bounds, const Mat4& transform) {
  if (bounds.empty) return bounds;
  // The centre moves with the matrix; each world half-extent is the sum of the absolute
  // contributions of the local half-extents.
  const Vec3 centre = Vec3(transform * Vec4(bounds.center(), 1.0f));
  const Vec3 extents = bounds.extents();
  Vec3 world(0.0f);
  for (int row = 0; row < 3; ++row) {
    // Matrices are indexed [column][row]. A quarter turn about z takes half-extents (1, 2, 3) to
    // (2, 1, 3); without the absolute values, negative entries would shrink the box.
    world[row] = std::abs(transform[0][row]) * extents.x + std::abs(transform[1][row]) * extents.y +
                 std::abs(transform[2][row]) * extents.z;
  }
  Bounds out;
  out.min = centre - world;
  out.max = centre + world;
  out.empty = false;
  return out;
}

}  // namespace engine
