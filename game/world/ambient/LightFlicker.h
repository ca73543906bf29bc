#pragma once
// A lamp that dips now and then: a short drop to 95% of its intensity, then a random pause
// before the next. F starts an extra flicker at once (handy when placing lamps).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Light;
}

namespace game {

class LightFlicker : public engine::Behaviour {
 public:
  static constexpr float kFirstFlickerDelay = 4.0f;
  static constexpr float kFlickerFactor = 0.95f;

  float minTimeBetweenFlicker = 1.0f;
  float maxTimeBetweenFlicker = 20.0f;
  float minFlickerLength = 0.25f;
  float maxFlickerLength = 0.35f;

  engine::Ref<engine::Light> myLight;
  float startIntensity = 0.0f;
  float flickerIntensity = 0.0f;

  void OnStart() override;
  void OnFrame() override;
  void Flicker();
  engine::Sequence DoFlicker();
};

}  // namespace game
