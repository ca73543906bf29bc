/*
 * Destroys, once at start, the tagged sky objects marked to survive scene loads, and leaves
 * unmarked ones alone.
 */
#include "game/world/ambient/SkyReset.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/world/ambient/SkyManager.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(SkyReset);

void SkyReset::OnStart() {
  for (SceneObject* sky : world().FindAllWithTag(SkyManager::kTag)) {
    if (sky->survivesSceneLoads()) Destroy(sky);
  }
}

}  // namespace game
