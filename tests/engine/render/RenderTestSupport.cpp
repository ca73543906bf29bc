/*
 * Fills a test world step by step: the constructor hands the renderer to the fixture and publishes
 * it through the world's services, and the two Add helpers then create objects, place them and
 * attach components.
 */
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::test {

RenderWorld::RenderWorld(std::unique_ptr<Renderer> renderer)
    : renderer_(AddPart(std::move(renderer))) {
  Services services;
  // `renderer_` is bound in the initialiser list, so its address is ready here, before a test can
  // add a component that needs it.
  services.renderer = &renderer_;
  SetServices(services);
}

Camera* RenderWorld::AddCamera(std::string name, Vec3 position, Vec3 forward) {
  SceneObject* object = world.CreateObject(std::move(name));
  object->transform().SetPositionAndRotation(position, LookRotation(forward));
  return object->AddComponent<Camera>();
}

SceneObject* RenderWorld::AddDrawn(std::string name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                   Vec3 position) {
  SceneObject* object = world.CreateObject(std::move(name));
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

}  // namespace engine::test
