#pragma once
// Our addition to the sky: the sky manager only colours the background and the fog, so on its
// own the land would stay lit like noon all night. SunCycle sits beside the SkyManager (on the
// "Sky Manager" object) and carries the cycle into the light: the scene's sun (its first
// directional light) and the Environment's ambient pair move towards one look per phase, at the
// same pace as the sky's colour moves towards its target. Day is the scene's own light; the
// other phases are given as a colour and as factors of the scene's own intensity and ambient.
// Because it follows the sky's progress rather than a clock, a slow day blend gives a slow dawn.

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "game/world/ambient/SkyManager.h"

namespace engine {
class Environment;
class Light;
}  // namespace engine

namespace game {

class SunCycle : public engine::Behaviour {
 public:
  // How one phase lights the land, relative to the scene's own sun and ambient.
  struct Look {
    engine::Colour light{1.0f, 1.0f, 1.0f, 1.0f};  // times the sun's own colour
    float intensity = 1.0f;                        // times the sun's own intensity
    float ambient = 1.0f;                          // times the scene's own ambient
  };

  engine::Colour NightLight{0.55f, 0.64f, 0.95f, 1.0f};
  engine::Colour MorningLight{1.0f, 0.76f, 0.55f, 1.0f};
  engine::Colour EveningLight{1.0f, 0.64f, 0.45f, 1.0f};
  float NightIntensity = 0.35f;
  float MorningIntensity = 0.75f;
  float EveningIntensity = 0.7f;
  float NightAmbient = 0.7f;
  float MorningAmbient = 0.9f;
  float EveningAmbient = 0.85f;

  void OnLateFrame() override;

  Look PhaseLook(DayTime phase) const;
  static Look Blend(const Look& from, const Look& to, float t);
  // How far the sky has come from `from` towards `to` (0 to 1; 1 when they coincide).
  static float Progress(engine::Colour from, engine::Colour current, engine::Colour to);

  // The look applied in the last frame.
  const Look& look() const { return look_; }

 private:
  void Apply(engine::Light* sun, engine::Environment* environment);

  bool following_ = false;
  DayTime phase_ = DayTime::Night;
  engine::Colour blendFrom_;
  Look lookFrom_;
  Look look_;

  // The scene's own values, read when a scene's sun or air is first seen.
  engine::Ref<engine::Light> sun_;
  engine::Colour sunColour_;
  float sunIntensity_ = 1.0f;
  engine::Ref<engine::Environment> environment_;
  engine::Colour ambientSky_;
  engine::Colour ambientGround_;
};

}  // namespace game
