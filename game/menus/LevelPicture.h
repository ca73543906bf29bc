#pragma once
// The level panel's pictures, painted by code from each level's palette: a sky, a far ridge,
// the ground and the silhouettes that tell the levels apart (the park's trees and clock tower,
// the docks' cranes and containers, the uplands' hills and turbine, the skatepark's bowls under
// city blocks, the forest's rows of pines), with a goal ring in the air.
//
// A LevelPicture behaviour paints its texture when it comes to life; the menu scene names the
// same textures in LevelManager.LevelSprites. Painting is deterministic (same style, same pixels).

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "game/core/SharedTypes.h"

namespace engine {
class Texture;
}

namespace game {

struct LevelPictureStyle {
  Level scenery = Level::Park;
  int width = 480;
  int height = 270;
  std::uint32_t seed = 1;
  engine::Colour skyTop{0.36f, 0.58f, 0.86f, 1.0f};
  engine::Colour skyHorizon{0.80f, 0.89f, 0.96f, 1.0f};
  engine::Colour far{0.55f, 0.68f, 0.72f, 1.0f};      // the distant ridge
  engine::Colour ground{0.42f, 0.66f, 0.32f, 1.0f};    // at the horizon
  engine::Colour groundNear{0.30f, 0.52f, 0.22f, 1.0f};  // at the bottom edge
  engine::Colour shape{0.18f, 0.36f, 0.20f, 1.0f};     // the main silhouettes
  engine::Colour accent{0.72f, 0.30f, 0.22f, 1.0f};
  engine::Colour accent2{0.92f, 0.80f, 0.50f, 1.0f};
  engine::Colour accent3{0.95f, 0.95f, 0.92f, 1.0f};
};

// Resizes the texture to the style's size and paints the picture into it (opaque, clamped).
void PaintLevelPicture(engine::Texture& texture, const LevelPictureStyle& style);

// The style's fields are its settings.
class LevelPicture : public engine::Behaviour, public LevelPictureStyle {
 public:
  std::shared_ptr<engine::Texture> texture;

  void OnCreate() override;
};

}  // namespace game
