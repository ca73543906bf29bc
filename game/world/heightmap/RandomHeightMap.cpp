#include "game/world/heightmap/RandomHeightMap.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/heightmap/HeightMapMesh.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(RandomHeightMap)
    .Setting("material", &RandomHeightMap::material)
    .Setting("size", &RandomHeightMap::size)
    .Operation("GenerateHeightmap", &RandomHeightMap::GenerateHeightmap);

void RandomHeightMap::GenerateHeightmap() {
  auto* holder = object().GetComponent<MeshHolder>();
  if (!holder) holder = object().AddComponent<MeshHolder>();
  auto* renderer = object().GetComponent<MeshRenderer>();
  if (!renderer) renderer = object().AddComponent<MeshRenderer>();

  // Handed over every frame (both are cheap when nothing changed), so a tint applied by anyone
  // else does not stay.
  if (material) {
    if (renderer->sharedMaterial() != material || renderer->drawnMaterial() != material.get()) {
      renderer->SetSharedMaterial(material);
    }
  } else {
    renderer->material().colour = Colour{1.0f, 1.0f, 1.0f, 1.0f};
  }

  if (!UpToDate(holder->mesh)) {
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    Rebuild();
  }
  // Our own mesh always: one named in the scene is a shared asset, not ours to reshape.
  holder->SetMesh(mesh_);
}

bool RandomHeightMap::UpToDate(const std::shared_ptr<Mesh>& held) const {
  // Bitwise comparison of the size would do as well; NaN never compares equal, so a NaN size
  // rebuilds each frame (into an empty mesh) and no cached mesh can be wrong.
  return mesh_ && held == mesh_ && mesh_->version() == builtVersion_ && size == builtSize_ &&
         material == builtMaterial_;
}

void RandomHeightMap::Rebuild() {
  if (const auto refusal = RefusalOf(GridOf(size))) {
    log().Warning(fmt::format("RandomHeightMap on '{}': size ({}, {}, {}) gives {}; no mesh", object().name(),
                              size.x, size.y, size.z, *refusal));
  }
  BuildHeightMapMesh(perlinNoise_, size, *mesh_);
  builtSize_ = size;
  builtMaterial_ = material;
  builtVersion_ = mesh_->version();
  ++rebuilds_;
}

}  // namespace game
