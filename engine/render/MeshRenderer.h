#pragma once
// What an object looks like: MeshHolder names the shape, MeshRenderer draws it with a material.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/core/Mesh.h"

namespace engine {

class StaticBatch;

class MeshHolder final : public Component {
 public:
  // Setting "mesh": a mesh asset by name; code may set any mesh (a terrain tile it built), through
  // SetMesh once the object is in a scene so that batches see the change.
  std::shared_ptr<Mesh> mesh;
  void SetMesh(std::shared_ptr<Mesh> next);
  // Stand-ins only drawing uses (code sets them; bounds, culling, batching and game logic keep
  // to `mesh`, so each must lie within it and look like it). `drawnMesh` is drawn in place of
  // `mesh`, with `drawnMaterial` in place of the renderer's when that is set (a mesh built for
  // the way a material draws). `distantMesh`, a cheaper one, is drawn with the renderer's
  // material where every point of the mesh's bounds lies farther from the eye than
  // `distantFrom` world units (0 or no mesh: never).
  std::shared_ptr<Mesh> drawnMesh;
  std::shared_ptr<Material> drawnMaterial;
  std::shared_ptr<Mesh> distantMesh;
  float distantFrom = 0.0f;
};

class MeshRenderer final : public Component {
 public:
  // Setting "material": the shared material asset. Prefer SetSharedMaterial in code.
  std::shared_ptr<Material> materialAsset;
  bool castShadows = true;

  void OnEnable() override;
  void OnDisable() override;

  // This renderer's own copy, made from the shared material on first use: changing it touches
  // no other object. Without a shared material the copy starts as a plain white lit material.
  Material& material();
  std::shared_ptr<Material> materialPtr();
  // The shared material (the asset).
  const std::shared_ptr<Material>& sharedMaterial() const { return materialAsset; }
  // A new shared material; an own copy made from the old one is dropped.
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // What is drawn: the own copy if one was made from the current shared material, else the
  // shared material (nullptr when neither exists: drawn plain white).
  const Material* drawnMaterial() const;

  // This object's MeshHolder, if any.
  const MeshHolder* holder() const;
  // The mesh of this object's MeshHolder, if any.
  Mesh* mesh() const { return meshAsset().get(); }
  // The same as the holder keeps it (an empty pointer without a holder).
  const std::shared_ptr<Mesh>& meshAsset() const;
  // The mesh's bounds in world space (as game logic sees the object); empty without a mesh.
  Bounds worldBounds() const;

  // The batch that draws this renderer within its merged meshes (nullptr: it draws itself). A
  // batched renderer is out of the renderer's list of what to draw; the batch hands it back.
  StaticBatch* batch() const { return batch_; }

 private:
  friend class StaticBatch;
  StaticBatch* batch_ = nullptr;
  std::shared_ptr<Material> ownCopy_;
  std::shared_ptr<Material> copiedFrom_;
};

// An axis-aligned box around `bounds` moved by `transform`.
Bounds TransformBounds(const Bounds& bounds, const Mat4& transform);

}  // namespace engine
