#pragma once
// A light. The sun is the first enabled directional light: it shines along its object's forward
// axis. Point lights (up to four, the nearest to each camera) light what lies within `range`.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"

namespace engine {

enum class LightType { Directional, Point };

class Light final : public Component {
 public:
  LightType type = LightType::Directional;
  Colour colour{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 0.8f;  // game code flickers it
  float range = 10.0f;     // point lights: no light beyond this distance

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
