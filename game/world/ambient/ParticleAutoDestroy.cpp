/*
 * Hands the whole object, not just this component, to Destroy at start, with Duration as the
 * delay.
 */
#include "game/world/ambient/ParticleAutoDestroy.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(ParticleAutoDestroy).Setting("Duration", &ParticleAutoDestroy::Duration);

void ParticleAutoDestroy::OnStart() { Destroy(&object(), Duration); }

}  // namespace game
