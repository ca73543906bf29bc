/*
 * Measures the sprite sheet, turns frame numbers into cells and keeps two cached terrain
 * materials, a plain one and a grid variant cloned from it. Frame lookup and the grid variant
 * depend on the sizes taken in OnCreate, so that has to run first.
 */
#include "game/world/terrain/SpritesheetManager.h"

#include "engine/core/Registration.h"

namespace game {

using namespace engine;

// Scene files name the shader; the material's own enumeration has no names registered.
[[maybe_unused]] static const bool kShaderNames = RegisterEnum<Material::Shader>(
    "Shader", {{"Lit", Material::Shader::Lit}, {"Unlit", Material::Shader::Unlit}});

REGISTER_BEHAVIOUR(SpritesheetManager)
    .Setting("SpriteSheet", &SpritesheetManager::SpriteSheet)
    .Setting("ShaderToUse", &SpritesheetManager::ShaderToUse)
    .Setting("SpriteWidth", &SpritesheetManager::SpriteWidth)
    .Setting("SpriteHeight", &SpritesheetManager::SpriteHeight)
    .Field("TextureWidth", &SpritesheetManager::TextureWidth)
    .Field("TextureHeight", &SpritesheetManager::TextureHeight);

void SpritesheetManager::OnCreate() {
  if (!SpriteSheet) return;
  TextureWidth = static_cast<float>(SpriteSheet->width());
  TextureHeight = static_cast<float>(SpriteSheet->height());
}

Vec2 SpritesheetManager::GetFrameCoords(int frameNo) const {
  if (frameNo <= 0) return Vec2(0.0f);
  const float perRow = TextureWidth / SpriteWidth;
  float column = 0.0f, row = 0.0f;
  for (int i = 0; i < frameNo; ++i) {
    // Wraps once the next column would reach perRow: at 8 per row, frame 7 is (7, 0) and frame 8
    // is (0, 1). A fractional 2.5 gives three columns.
    if (perRow <= column + 1.0f) {
      column = 0.0f;
      row += 1.0f;
    } else {
      column += 1.0f;
    }
  }
  return Vec2(column, row);
}

const std::shared_ptr<Material>& SpritesheetManager::TerrainMaterial() {
  // A changed sheet or shader makes a new material instead of editing the old one, so earlier
  // holders keep what they had.
  if (!material_ || material_->texture != SpriteSheet || material_->shader != ShaderToUse) {
    material_ = std::make_shared<Material>();
    material_->SetName("Terrain (" + (SpriteSheet ? SpriteSheet->name() : std::string("no atlas")) + ")");
    material_->colour = Colour{1.0f, 1.0f, 1.0f, 1.0f};
    material_->texture = SpriteSheet;
    material_->shader = ShaderToUse;
  }
  return material_;
}

std::shared_ptr<Material> SpritesheetManager::TerrainGridMaterial() {
  const std::shared_ptr<Material>& plain = TerrainMaterial();
  if (!(TextureWidth > 0.0f) || !(TextureHeight > 0.0f)) return nullptr;
  // A 128-wide sprite in a 1024-wide sheet gives 0.125 - 0.1 = 0.025; a sprite spanning a tenth of
  // the sheet or less on either axis yields no grid material.
  const Vec2 cell(SpriteWidth / TextureWidth - 0.1f, SpriteHeight / TextureHeight - 0.1f);
  if (!(cell.x > 0.0f) || !(cell.y > 0.0f) || !plain->texture) return nullptr;
  // The clone is reused until the plain material's texture or shader, or the cell size, differs.
  if (!gridMaterial_ || gridMaterial_->texture != plain->texture || gridMaterial_->shader != plain->shader ||
      gridMaterial_->atlasCell != cell) {
    gridMaterial_ = plain->Clone();
    gridMaterial_->SetName(plain->name() + " (grid)");
    gridMaterial_->atlasCell = cell;
  }
  return gridMaterial_;
}

}  // namespace game
