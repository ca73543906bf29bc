#include "engine/render/Light.h"

#include "engine/core/Registration.h"
#include "engine/core/Services.h"
#include "engine/render/Renderer.h"

namespace engine {

REGISTER_ENUM(LightType, {"Directional", LightType::Directional}, {"Point", LightType::Point});

REGISTER_COMPONENT(Light)
    .Setting("type", &Light::type)
    // Scene files use "type" for the component's own name, so they give the kind this way.
    .Setting("lightType", &Light::type)
    .Setting("colour", &Light::colour)
    .Setting("intensity", &Light::intensity)
    .Setting("range", &Light::range);

void Light::OnEnable() {
  if (Renderer* renderer = services().renderer) renderer->registry().Add(this);
}

void Light::OnDisable() {
  if (Renderer* renderer = services().renderer) renderer->registry().Remove(this);
}

}  // namespace engine
