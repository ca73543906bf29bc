/*
 * Turns the owning object and the models tagged "Player" by one shared angle, so both stay in
 * step.
 */
#include "game/menus/HangarTurntable.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(HangarTurntable).Setting("degreesPerSecond", &HangarTurntable::degreesPerSecond);

void HangarTurntable::OnFrame() {
  // Frame time keeps the speed steady: 20 degrees per second over 0.02 s gives 0.4 degrees.
  const float degrees = degreesPerSecond * time().deltaTime();
  if (degrees == 0.0f) return;
  transform().Rotate(kWorldUp, degrees, Space::World);
  for (SceneObject* model : world().FindAllWithTag("Player")) {
    if (!model->destroyPending()) model->transform().Rotate(kWorldUp, degrees, Space::World);
  }
}

}  // namespace game
