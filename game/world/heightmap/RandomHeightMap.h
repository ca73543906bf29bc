#pragma once
// Turns its object into a grid of hills from lattice gradient noise (see HeightMapMesh.h), with
// the object's position at the grid's first corner. The mesh follows `size` and `material` as
// soon as they change; a frame in which neither changed rebuilds nothing, since the noise (made
// once, with the behaviour) would give exactly the same mesh again.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/render/Material.h"
#include "engine/core/Mesh.h"
#include "game/world/heightmap/PerlinNoise.h"

namespace game {

class RandomHeightMap : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> material;  // none: the renderer's material, in white
  engine::Vec3 size{200.0f, 30.0f, 200.0f};    // extent along x, height scale, extent along z

  void OnFrame() override { GenerateHeightmap(); }

  // Adds the mesh holder and renderer if missing, hands over the material and brings the mesh
  // up to date with `size` and `material`.
  void GenerateHeightmap();

  const PerlinNoise& perlinNoise() const { return perlinNoise_; }
  // The mesh this height map fills (none before its first frame).
  const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }
  // How many times the mesh was built.
  std::int64_t rebuilds() const { return rebuilds_; }

 private:
  bool UpToDate(const std::shared_ptr<engine::Mesh>& held) const;
  void Rebuild();

  PerlinNoise perlinNoise_;
  std::shared_ptr<engine::Mesh> mesh_;
  // What the mesh was last built from, and its version then (anyone else's change shows).
  engine::Vec3 builtSize_{0.0f};
  std::shared_ptr<engine::Material> builtMaterial_;
  std::uint64_t builtVersion_ = 0;
  std::int64_t rebuilds_ = 0;
};

}  // namespace game
