/*
 * Turns the progress of the sky's colour into a tint, an intensity and an ambient factor for the
 * scene's light, once per late frame. OnLateFrame watches for a change of phase and then keeps the
 * sky's colour and the look shown so far as new starting points, so the light carries on without a
 * jump. Progress gives the fraction covered, Blend mixes the looks by it, and Apply multiplies the
 * result onto remembered base values instead of onto its own earlier output.
 */
#include "game/world/ambient/SunCycle.h"

#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(SunCycle)
    .Setting("NightLight", &SunCycle::NightLight)
    .Setting("MorningLight", &SunCycle::MorningLight)
    .Setting("EveningLight", &SunCycle::EveningLight)
    .Setting("NightIntensity", &SunCycle::NightIntensity)
    .Setting("MorningIntensity", &SunCycle::MorningIntensity)
    .Setting("EveningIntensity", &SunCycle::EveningIntensity)
    .Setting("NightAmbient", &SunCycle::NightAmbient)
    .Setting("MorningAmbient", &SunCycle::MorningAmbient)
    .Setting("EveningAmbient", &SunCycle::EveningAmbient);

namespace {
float RgbDistance(const Colour& a, const Colour& b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}
Colour Times(Colour a, Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a}; }
Colour Scaled(Colour a, float f) { return {a.r * f, a.g * f, a.b * f, a.a}; }
}  // namespace

SunCycle::Look SunCycle::PhaseLook(DayTime phase) const {
  switch (phase) {
    case DayTime::Night: return {NightLight, NightIntensity, NightAmbient};
    case DayTime::Morning: return {MorningLight, MorningIntensity, MorningAmbient};
    case DayTime::Evening: return {EveningLight, EveningIntensity, EveningAmbient};
    // Any other phase gets the neutral look, white with factors of 1, so Apply writes the scene's
    // own values back.
    default: return {};
  }
}

SunCycle::Look SunCycle::Blend(const Look& from, const Look& to, float t) {
  return {Lerp(from.light, to.light, t), Lerp(from.intensity, to.intensity, t),
          Lerp(from.ambient, to.ambient, t)};
}

float SunCycle::Progress(Colour from, Colour current, Colour to) {
  const float span = RgbDistance(from, to);
  // Nearly equal colours would mean dividing by almost nothing; the blend counts as finished and
  // the phase's look applies at once.
  if (span < 1e-4f) return 1.0f;
  // Measured by the distance still to go: from black to pure red with the sky at red 0.25, 0.75 of
  // 1 remains, giving 0.25. A colour further from the target than the start was is clamped to 0.
  return Clamp01(1.0f - RgbDistance(current, to) / span);
}

void SunCycle::OnLateFrame() {
  // Only beside the sky that runs: a manager that stood down leaves its sun alone.
  const SkyManager* sky = object().GetComponent<SkyManager>();
  if (!sky || sky->destroyPending() || !sky->IsScheduled("LerpSky")) return;

  if (!following_) {
    // The sky always starts from its night colour.
    following_ = true;
    phase_ = sky->TimeOfDay;
    blendFrom_ = sky->currentColour;
    lookFrom_ = PhaseLook(DayTime::Night);
  } else if (sky->TimeOfDay != phase_) {
    phase_ = sky->TimeOfDay;
    blendFrom_ = sky->currentColour;
    // look_ still holds the last frame's mix here, so a phase that changes halfway starts from
    // what was on screen. This must stay ahead of the Blend below, which overwrites look_.
    lookFrom_ = look_;
  }
  const float t = Progress(blendFrom_, sky->currentColour, sky->targetColour);
  look_ = Blend(lookFrom_, PhaseLook(phase_), t);

  Light* sun = nullptr;
  Environment* environment = nullptr;
  if (Renderer* renderer = services().renderer) {
    for (Light* light : renderer->registry().lights()) {
      if (light->type == LightType::Directional) {
        sun = light;
        break;
      }
    }
    if (!renderer->registry().environments().empty()) environment = renderer->registry().environments().front();
  }
  Apply(sun, environment);
}

void SunCycle::Apply(Light* sun, Environment* environment) {
  if (sun) {
    if (sun_.get() != sun) {
      // The base is read only when the light is a different one. Read again each frame it would
      // already carry the look, and a night intensity of 0.35 would fall to 0.1225 on the second
      // frame.
      sun_ = sun;
      sunColour_ = sun->colour;
      sunIntensity_ = sun->intensity;
    }
    sun->colour = Times(sunColour_, look_.light);
    sun->intensity = sunIntensity_ * look_.intensity;
  }
  if (environment) {
    if (environment_.get() != environment) {
      environment_ = environment;
      ambientSky_ = environment->ambientSky;
      ambientGround_ = environment->ambientGround;
    }
    // The sky half of the ambient takes half the sun's tint: blue nights, warm dawns.
    const Colour tint = Lerp(Colour{1.0f, 1.0f, 1.0f, 1.0f}, look_.light, 0.5f);
    // With the default night look the red tint is halfway from 1 to 0.55, or 0.775, and the
    // ambient factor 0.7 brings it to about 0.54 of the scene's red.
    environment->ambientSky = Scaled(Times(ambientSky_, tint), look_.ambient);
    environment->ambientGround = Scaled(ambientGround_, look_.ambient);
  }
}

}  // namespace game
