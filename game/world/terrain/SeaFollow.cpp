/*
 * Registers the two settings and re-centres the object on its target each frame.
 */
#include "game/world/terrain/SeaFollow.h"

#include "engine/core/Registration.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(SeaFollow).Setting("Target", &SeaFollow::Target).Setting("Distance", &SeaFollow::Distance);

void SeaFollow::OnFrame() {
  // Retried every frame while unset, so the target may appear later than the sea.
  if (!Target) Target = Find("Player");
  const SceneObject* followed = Target.get();
  if (!followed) return;
  const Vec3 t = followed->transform().position();
  const Vec3 own = transform().position();
  transform().SetPosition(Vec3(t.x + Distance.x, own.y + Distance.y, t.z + Distance.z));
}

}  // namespace game
