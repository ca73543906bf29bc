#pragma once
// The terrain's sprite atlas (on the scene object "Spritesheet Manager"): frames of
// SpriteWidth x SpriteHeight pixels, left to right then top to bottom, and the one material that
// every terrain tile draws with.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace game {

class SpritesheetManager : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Texture> SpriteSheet;
  engine::Material::Shader ShaderToUse = engine::Material::Shader::Lit;
  float SpriteWidth = 0.0f;
  float SpriteHeight = 0.0f;
  // The atlas's size in pixels, read from SpriteSheet when the behaviour is created.
  float TextureWidth = 0.0f;
  float TextureHeight = 0.0f;

  void OnCreate() override;

  // (column, row) of a frame; frame 0 and below are (0, 0). A row holds as many frames as whole
  // sprites fit across the texture.
  engine::Vec2 GetFrameCoords(int frameNo) const;

  // White, textured with the atlas, drawn with ShaderToUse; made once and shared by every tile.
  const std::shared_ptr<engine::Material>& TerrainMaterial();
  // The same laid as a grid of frames, each shown as a tile's quad shows it (inset by 0.05 of
  // the texture on every side), for the tiles' near stand-ins; nullptr when frames are too small
  // to hold that inset.
  std::shared_ptr<engine::Material> TerrainGridMaterial();

 private:
  std::shared_ptr<engine::Material> material_;
  std::shared_ptr<engine::Material> gridMaterial_;
};

}  // namespace game
