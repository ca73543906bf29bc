#pragma once
// Shared by the render tests: the shared core fixture wired to a renderer (by default the null
// one: the bookkeeping every backend shares), with quick ways to place cameras and drawn objects;
// and asset files read from a content folder of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/core/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/AssetLibrary.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/MathsAssertions.h"
#include "tests/support/TestText.h"

namespace engine::test {

class RenderWorld : public CoreFixture {
 public:
  explicit RenderWorld(std::unique_ptr<Renderer> renderer = std::make_unique<NullRenderer>());

  Renderer& renderer() { return renderer_; }
  // A camera at `position` looking along `forward`.
  Camera* AddCamera(std::string name, Vec3 position, Vec3 forward = kWorldForward);
  // An object drawing `mesh` with `material` (nullptr: plain white).
  SceneObject* AddDrawn(std::string name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                        Vec3 position = Vec3(0.0f));


 private:
  // A part of the fixture, so it outlives the world, whose components unregister from it as
  // they go.
  Renderer& renderer_;
};

std::shared_ptr<Material> MakeMaterial(Colour colour, Material::Shader shader = Material::Shader::Lit);

// Triangle `t` of a mesh: its unnormalised face normal (from the winding) and its centroid.
inline Vec3 FaceNormal(const Mesh& m, std::size_t t) {
  const Vec3 a = m.positions[m.indices[t * 3]], b = m.positions[m.indices[t * 3 + 1]],
             c = m.positions[m.indices[t * 3 + 2]];
  return glm::cross(b - a, c - a);
}
inline Vec3 Centroid(const Mesh& m, std::size_t t) {
  return (m.positions[m.indices[t * 3]] + m.positions[m.indices[t * 3 + 1]] + m.positions[m.indices[t * 3 + 2]]) /
         3.0f;
}

// Asset files of one kind, read from a content folder of the test's own.
template <class T>
class AssetFileTest : public ::testing::Test {
 protected:
  AssetFileTest() { library.SetContentRoots({folder.path()}); }
  std::shared_ptr<T> Load(std::string_view name) { return library.Load<T>(name, error); }

  ContentFolder folder;
  AssetLibrary library;
  std::string error;
};

}  // namespace engine::test
