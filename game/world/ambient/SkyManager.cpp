/*
 * Runs the sky's colours as a small state machine. OnStart settles which manager stays, paints the
 * night colour and schedules the repeating LerpSky. Each step moves currentColour towards
 * targetColour, writes it to the camera and fog, and calls GetNewTargetColour once the target is
 * near. TimeOfDay names the phase being approached, so it decides both the target colour and the
 * blend speed.
 */
#include "game/world/ambient/SkyManager.h"

#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Renderer.h"

namespace game {

using namespace engine;

REGISTER_ENUM(DayTime, {"Night", DayTime::Night}, {"Morning", DayTime::Morning}, {"Day", DayTime::Day},
              {"Evening", DayTime::Evening});

REGISTER_BEHAVIOUR(SkyManager)
    .Setting("DayColour", &SkyManager::DayColour)
    .Setting("NightColour", &SkyManager::NightColour)
    .Setting("MorningColour", &SkyManager::MorningColour)
    .Setting("EveningColour", &SkyManager::EveningColour)
    .Setting("TimeOfDay", &SkyManager::TimeOfDay)
    .Field("currentColour", &SkyManager::currentColour)
    .Field("targetColour", &SkyManager::targetColour)
    .Operation("LerpSky", &SkyManager::LerpSky)
    .Operation("GetNewTargetColour", &SkyManager::GetNewTargetColour);

namespace {
// Alpha is left out, so a difference in alpha alone doesn't hold up the change of phase.
float RgbDistance(const Colour& a, const Colour& b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}
}  // namespace

void SkyManager::OnStart() {
  // The search counts this manager's own tagged object, so two or more means another one is
  // present.
  if (world().FindAllWithTag(kTag).size() >= 2) {
    Destroy(this);
    return;
  }
  // Comes after the duplicate test, so a manager that stands down doesn't mark its object to
  // survive.
  object().SurviveSceneLoads();

  Camera* camera = MainCamera();
  if (!camera) return;
  camera->backgroundColour = NightColour;
  // Our cameras clear to the fog colour while there is fog, so the background the player sees
  // is the fog's: set it too, or the first blend would jump from the scene's own sky to night.
  if (Environment* environment = SceneEnvironment()) environment->fogColour = NightColour;
  currentColour = NightColour;
  // Advances before the first blend: with TimeOfDay at Night, the first target is the morning
  // colour.
  GetNewTargetColour();
  ScheduleRepeating("LerpSky", kFirstBlendDelay, kBlendInterval);
}

void SkyManager::LerpSky() {
  const Colour old = currentColour;
  // A 0.02 s frame gives a share of 0.002 towards day or night and 0.008 towards morning or
  // evening.
  const float t = Clamp01(time().deltaTime() / GetLerpSpeed());
  currentColour = Lerp(old, targetColour, t);
  // Looked up every time: the manager outlives the scene whose camera and air it started with.
  if (Camera* camera = MainCamera()) camera->backgroundColour = currentColour;
  if (Environment* environment = SceneEnvironment()) environment->fogColour = currentColour;
  // Tests the colour from before this step, so the phase changes one step after the sky comes
  // within range. The next blend starts from currentColour, so the gap left over causes no jump.
  if (RgbDistance(old, targetColour) < kArrivalDistance) GetNewTargetColour();
}

void SkyManager::GetNewTargetColour() {
  switch (TimeOfDay) {
    case DayTime::Night: TimeOfDay = DayTime::Morning; break;
    case DayTime::Morning: TimeOfDay = DayTime::Day; break;
    case DayTime::Day: TimeOfDay = DayTime::Evening; break;
    // Evening wraps round to night, and a value outside the four phases lands there too.
    default: TimeOfDay = DayTime::Night; break;
  }
  targetColour = PhaseColour(TimeOfDay);
}

float SkyManager::GetLerpSpeed() const {
  // The long blends lead into day and night; dawn and dusk pass quickly.
  switch (TimeOfDay) {
    case DayTime::Night:
    case DayTime::Day: return 10.0f;
    default: return 2.5f;
  }
}

Colour SkyManager::PhaseColour(DayTime phase) const {
  switch (phase) {
    case DayTime::Morning: return MorningColour;
    case DayTime::Day: return DayColour;
    case DayTime::Evening: return EveningColour;
    default: return NightColour;
  }
}

// The inverse of the order in GetNewTargetColour; a change to the cycle has to be made in both.
DayTime SkyManager::PreviousPhase(DayTime phase) {
  switch (phase) {
    case DayTime::Morning: return DayTime::Night;
    case DayTime::Day: return DayTime::Morning;
    case DayTime::Evening: return DayTime::Day;
    default: return DayTime::Evening;
  }
}

Camera* SkyManager::MainCamera() const {
  Renderer* renderer = services().renderer;
  return renderer ? renderer->mainCamera() : nullptr;
}

// Takes the first registered environment. Null means no renderer or no environment, and callers
// test for it.
Environment* SkyManager::SceneEnvironment() const {
  Renderer* renderer = services().renderer;
  if (!renderer || renderer->registry().environments().empty()) return nullptr;
  return renderer->registry().environments().front();
}

}  // namespace game
