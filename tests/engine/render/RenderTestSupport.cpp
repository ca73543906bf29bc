#include "tests/engine/render/RenderTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include <fmt/format.h>

namespace engine::test {

RenderWorld::RenderWorld(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {
  log.SetSink([this](std::string_view line) { logLines.emplace_back(line); });
  Services services;
  services.log = &log;
  services.time = &time;
  services.random = &random;
  services.renderer = renderer_.get();
  world = std::make_unique<World>(services);
}

RenderWorld::~RenderWorld() { world.reset(); }

Camera* RenderWorld::AddCamera(std::string name, Vec3 position, Vec3 forward) {
  SceneObject* object = world->CreateObject(std::move(name));
  object->transform().SetPositionAndRotation(position, LookRotation(forward));
  return object->AddComponent<Camera>();
}

SceneObject* RenderWorld::AddDrawn(std::string name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                   Vec3 position) {
  SceneObject* object = world->CreateObject(std::move(name));
  object->transform().SetPosition(position);
  object->AddComponent<MeshHolder>()->mesh = std::move(mesh);
  object->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
  return object;
}

std::shared_ptr<Material> MakeMaterial(Colour colour, Material::Shader shader) {
  auto material = std::make_shared<Material>();
  material->colour = colour;
  material->shader = shader;
  return material;
}

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          fmt::format("drone-render-tests-{}-{}", static_cast<long>(::getpid()), counter++);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempFolder::Write(const std::filesystem::path& relative, std::string_view text) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

int LineOf(std::string_view text, std::string_view marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string_view::npos) return 0;
  int line = 1;
  for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n';
  return line;
}

}  // namespace engine::test
