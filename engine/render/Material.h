#pragma once
// How a surface is drawn: a colour, an optional texture, lit or unlit, opaque or blended.
// Materials are shared assets; a renderer that changes its colour works on its own copy.

#include <cstdint>
#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/Maths.h"
#include "engine/render/Texture.h"

namespace engine {

class Material : public Asset {
 public:
  static constexpr const char* kAssetKind = "material";
  enum class Shader { Lit, Unlit };

  Colour colour{1.0f, 1.0f, 1.0f, 1.0f};
  std::shared_ptr<Texture> texture;  // none: plain colour
  Shader shader = Shader::Lit;
  bool vertexColours = true;  // multiply by the mesh's vertex colours
  bool transparent = false;   // alpha-blended, drawn after opaque surfaces
  bool doubleSided = false;
  bool fog = true;            // goals turn it off so they read through fog
  // Non-zero: a grid laid with atlas frames this large (in texture coordinates). The mesh's
  // texture coordinates then name the bottom-left corner of a frame, and the frame is laid once
  // over every unit square of the mesh's own x and z, so cells of one frame can share their
  // corners.
  Vec2 atlasCell{0.0f};

  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

}  // namespace engine
