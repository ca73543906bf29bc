/*
 * Offers the ambient and fog settings by name, and adds the component to the renderer's registry
 * on enable and removes it on disable; FramePlan::Build reads the first one registered, and
 * without a renderer neither call does anything.
 */
#include "engine/render/Environment.h"

#include "engine/core/Registration.h"
#include "engine/core/Services.h"
#include "engine/render/Renderer.h"

namespace engine {

REGISTER_COMPONENT(Environment)
    .Setting("ambientSky", &Environment::ambientSky)
    .Setting("ambientGround", &Environment::ambientGround)
    .Setting("fog", &Environment::fog)
    .Setting("fogColour", &Environment::fogColour)
    .Setting("fogStart", &Environment::fogStart)
    .Setting("fogEnd", &Environment::fogEnd);

void Environment::OnEnable() {
  if (Renderer* renderer = services().renderer) renderer->registry().Add(this);
}

void Environment::OnDisable() {
  if (Renderer* renderer = services().renderer) renderer->registry().Remove(this);
}

}  // namespace engine
