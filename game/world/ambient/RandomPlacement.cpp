/*
 * Randomises props once at start through their own transforms, one behaviour by scaling and the
 * other by turning.
 */
#include "game/world/ambient/RandomPlacement.h"

#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(RandSize).Setting("minPercent", &RandSize::minPercent).Setting("maxPercent", &RandSize::maxPercent);
REGISTER_BEHAVIOUR(RandYRotation);

void RandSize::OnStart() {
  // One draw serves all three axes, so proportions hold: (2, 4, 2) with factor 0.5 becomes (1, 2,
  // 1).
  const float factor = random().Range(minPercent, maxPercent);
  transform().SetLocalScale(transform().localScale() * factor);
}

void RandYRotation::OnStart() {
  const auto heading = static_cast<float>(random().Range(0, 360));
  const Quat q = transform().rotation();
  transform().Rotate(Vec3(q.x, heading, q.z), Space::Self);
}

}  // namespace game
