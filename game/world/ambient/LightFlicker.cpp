/*
 * Dims a light briefly and restores it, over and over. OnStart takes the light's intensity as the
 * resting level and schedules the first Flicker; that starts DoFlicker, which schedules the next
 * Flicker as it ends, so the chain keeps itself going. Without a Light on the object nothing is
 * scheduled.
 */
#include "game/world/ambient/LightFlicker.h"

#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCodes.h"
#include "engine/render/Light.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(LightFlicker)
    .Setting("minTimeBetweenFlicker", &LightFlicker::minTimeBetweenFlicker)
    .Setting("maxTimeBetweenFlicker", &LightFlicker::maxTimeBetweenFlicker)
    .Setting("minFlickerLength", &LightFlicker::minFlickerLength)
    .Setting("maxFlickerLength", &LightFlicker::maxFlickerLength)
    .Field("startIntensity", &LightFlicker::startIntensity)
    .Field("flickerIntensity", &LightFlicker::flickerIntensity)
    .Operation("Flicker", &LightFlicker::Flicker)
    .Sequence("DoFlicker", &LightFlicker::DoFlicker);

void LightFlicker::OnStart() {
  myLight = object().GetComponent<Light>();
  if (!myLight) return;
  // Read before the first dip and restored as it stands, so rounding can't make the brightness
  // drift. A light at 2 dips to 1.9.
  startIntensity = myLight->intensity;
  flickerIntensity = kFlickerFactor * startIntensity;
  ScheduleCall("Flicker", kFirstFlickerDelay);
}

void LightFlicker::OnFrame() {
  if (myLight && input().GetKeyDown(Key::F)) StartSequence("DoFlicker");
}

void LightFlicker::Flicker() {
  if (myLight) StartSequence("DoFlicker");
}

Sequence LightFlicker::DoFlicker() {
  if (Light* light = myLight.get()) light->intensity = flickerIntensity;
  co_await WaitSeconds(random().Range(minFlickerLength, maxFlickerLength));
  // Fetched again because the light may have gone during the wait.
  if (Light* light = myLight.get()) light->intensity = startIntensity;
  ScheduleCall("Flicker", random().Range(minTimeBetweenFlicker, maxTimeBetweenFlicker));
}

}  // namespace game
