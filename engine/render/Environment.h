#pragma once
// The scene's air: a sky/ground ambient pair (faces turned from the sun take the hemisphere's
// colour, so they never go black) and linear fog matched to the sky. One per scene; the first
// enabled one counts. A scene without one gets the defaults below with fog off.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"

namespace engine {

// Soft by default: a face turned from the sun keeps about 40% of the light of one facing it.
inline constexpr Colour kDefaultAmbientSky{0.55f, 0.6f, 0.68f, 1.0f};
inline constexpr Colour kDefaultAmbientGround{0.38f, 0.35f, 0.31f, 1.0f};

class Environment final : public Component {
 public:
  Colour ambientSky = kDefaultAmbientSky;
  Colour ambientGround = kDefaultAmbientGround;
  bool fog = true;
  Colour fogColour{0.62f, 0.76f, 0.9f, 1.0f};  // game code sets it every frame
  float fogStart = 60.0f;  // world units from the eye
  float fogEnd = 300.0f;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
