#pragma once
// Shared by the render tests: a world wired to a null renderer (the bookkeeping every backend
// shares), with quick ways to place cameras and drawn objects; a content folder of its own for
// asset files; and the line of a marked text.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/support/MathsAssertions.h"

namespace engine::test {

class RenderWorld {
 public:
  explicit RenderWorld(std::unique_ptr<Renderer> renderer = std::make_unique<NullRenderer>());
  ~RenderWorld();

  Renderer& renderer() { return *renderer_; }
  // A camera at `position` looking along `forward`.
  Camera* AddCamera(std::string name, Vec3 position, Vec3 forward = kWorldForward);
  // An object drawing `mesh` with `material` (nullptr: plain white).
  SceneObject* AddDrawn(std::string name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                        Vec3 position = Vec3(0.0f));

  std::vector<std::string> logLines;
  Log log;
  Time time{TimeSettings{}, Time::WallClockKind::Virtual};
  RandomSource random;

 private:
  // The renderer outlives the world, whose components unregister from it as they go.
  std::unique_ptr<Renderer> renderer_;

 public:
  std::unique_ptr<World> world;
};

std::shared_ptr<Material> MakeMaterial(Colour colour, Material::Shader shader = Material::Shader::Lit);

// A folder under the system's temporary folder, removed when the test ends.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path Write(const std::filesystem::path& relative, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

// The 1-based line of `text` holding `marker` ("#<-" marks the line a message must name).
int LineOf(std::string_view text, std::string_view marker = "#<-");

}  // namespace engine::test
