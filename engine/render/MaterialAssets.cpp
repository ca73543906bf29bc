// The "material" asset kind: data files in materials/, every key optional:
//
//   colour = "#FF3B30"       # or [r, g, b(, a)] in 0..1
//   texture = "Checker"      # a texture asset
//   shader = "Lit"           # or "Unlit" (goals: they read in fog and at night)
//   vertexColours = true     # multiply by the mesh's vertex colours
//   transparent = false      # blended by the colour's alpha, drawn after opaque surfaces
//   doubleSided = false
//   fog = true
//
// Built in: "Default" (white, lit).

#include <fmt/format.h>

#include "engine/render/AssetData.h"
#include "engine/render/Material.h"

namespace engine {

namespace {

std::shared_ptr<Asset> MakeMaterialAsset(const AssetRequest& request) {
  auto material = std::make_shared<Material>();
  if (!request.data) {
    if (request.name == "Default") return material;
    request.error = fmt::format("no material named '{}' (built in: Default)", request.name);
    return nullptr;
  }
  AssetData d(request.data, request.source);
  d.AllowOnly({"colour", "texture", "shader", "vertexColours", "transparent", "doubleSided", "fog"});
  material->colour = d.ColourValue("colour", material->colour);
  material->shader = d.Choice("shader", {"Lit", "Unlit"}, 0) == 1 ? Material::Shader::Unlit : Material::Shader::Lit;
  material->vertexColours = d.Bool("vertexColours", material->vertexColours);
  material->transparent = d.Bool("transparent", material->transparent);
  material->doubleSided = d.Bool("doubleSided", material->doubleSided);
  material->fog = d.Bool("fog", material->fog);
  const std::string textureName = d.String("texture", "");
  if (ReportProblem(d, request)) return nullptr;
  if (!textureName.empty()) {
    std::string problem;
    material->texture = request.loader.Load<Texture>(textureName, problem);
    if (!material->texture) {
      d.Fail(d.Find("texture")->line, fmt::format("texture '{}': {}", textureName, problem));
      ReportProblem(d, request);
      return nullptr;
    }
  }
  return material;
}

}  // namespace

REGISTER_ASSET_KIND("material", "materials", MakeMaterialAsset);

}  // namespace engine
