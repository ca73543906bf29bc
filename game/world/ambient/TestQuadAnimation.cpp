/*
 * On start, finds the clip's state in the object's AnimationPlayer and writes the speed once; an
 * object without a player or that clip is left alone.
 */
#include "game/world/ambient/TestQuadAnimation.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(TestQuadAnimation).Setting("startSpeed", &TestQuadAnimation::startSpeed);

void TestQuadAnimation::OnStart() {
  auto* player = object().GetComponent<AnimationPlayer>();
  if (!player) return;
  if (AnimationPlayer::State* spin = player->GetState(kClip)) spin->speed = startSpeed;
}

}  // namespace game
