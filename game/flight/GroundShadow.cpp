#include "game/flight/GroundShadow.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(GroundShadow)
    .Setting("target", &GroundShadow::target)
    .Setting("size", &GroundShadow::size)
    .Setting("maxHeight", &GroundShadow::maxHeight)
    .Setting("opacity", &GroundShadow::opacity);

void GroundShadow::OnLateFrame() {
  auto* renderer = object().GetComponent<MeshRenderer>();
  const SceneObject* followed = target.get();
  const PhysicsSystem* physics = services().physics;
  if (!renderer || !followed || !physics) return;
  // From where the object is drawn this frame, so the spot keeps up with it exactly.
  Vec3 from = followed->transform().position();
  Quat ignored;
  physics->RenderPose(*followed, time().physicsAlpha(), from, ignored);
  const auto hit = physics->Raycast(from, -kWorldUp, maxHeight + 1.0f);
  const float height = hit ? hit->distance : maxHeight;
  const float fade = 1.0f - std::clamp(height / maxHeight, 0.0f, 1.0f);
  renderer->SetEnabled(fade > 0.01f);
  if (!hit) return;
  // Above the surface and the paths laid on it (they have no colliders), so it never fights them.
  transform().SetPosition(hit->point + hit->normal * 0.15f);
  transform().SetRotation(FromToRotation(kWorldUp, hit->normal));
  const float diameter = size * (1.0f + height / maxHeight);
  transform().SetLocalScale(Vec3(diameter, 1.0f, diameter));
  Colour c = renderer->material().colour;
  c.a = opacity * fade;
  renderer->material().colour = c;
}

}  // namespace game
