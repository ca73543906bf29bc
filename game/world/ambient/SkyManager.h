#pragma once
// The sky's day: the main camera's background and the scene's fog blend towards one colour per
// phase, night -> morning -> day -> evening -> night, for as long as the manager lives. Its
// object (tagged "Sky Manager") survives scene loads; a manager in a later scene sees two tagged
// objects and stands down, so the first day keeps running.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"

namespace engine {
class Camera;
class Environment;
}  // namespace engine

namespace game {

enum class DayTime : std::int32_t { Night = 0, Morning = 1, Day = 2, Evening = 3 };

class SkyManager : public engine::Behaviour {
 public:
  static constexpr const char* kTag = "Sky Manager";
  static constexpr float kFirstBlendDelay = 5.0f;
  static constexpr float kBlendInterval = 0.05f;
  // Within this distance (red, green, blue) of its target the sky moves on to the next phase.
  static constexpr float kArrivalDistance = 0.1f;

  engine::Colour DayColour{0.0f, 0.0f, 1.0f, 1.0f};
  engine::Colour NightColour{0.0f, 0.0f, 0.0f, 1.0f};
  engine::Colour MorningColour{1.0f, 0.0f, 0.0f, 1.0f};
  engine::Colour EveningColour{1.0f, 0.0f, 0.0f, 1.0f};
  // The phase the scene starts from; afterwards the phase whose colour is the current target.
  DayTime TimeOfDay = DayTime::Night;

  engine::Colour currentColour;
  engine::Colour targetColour;

  void OnStart() override;
  // One blend step (scheduled, repeating).
  void LerpSky();
  // Advances TimeOfDay and sets targetColour to the new phase's colour.
  void GetNewTargetColour();
  // The divisor of the frame time for one blend step: larger is slower.
  float GetLerpSpeed() const;

  // The configured colour of a phase (NightColour for a value outside the four).
  engine::Colour PhaseColour(DayTime phase) const;
  // The phase before `phase` in the cycle.
  static DayTime PreviousPhase(DayTime phase);

 private:
  engine::Camera* MainCamera() const;
  engine::Environment* SceneEnvironment() const;
};

}  // namespace game
