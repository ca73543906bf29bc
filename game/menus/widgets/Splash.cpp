/*
 * Leaves the splash on whichever comes first, a call of the NextScene operation or the timer set
 * in OnStart. Both end in NextScene, where leaving_ lets only the first call act.
 */
#include "game/menus/widgets/Splash.h"

#include <fmt/format.h>

#include "engine/animation/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/SceneManager.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(Splash)
    .Setting("SkipScene", &Splash::SkipScene)
    .Setting("anim", &Splash::anim)
    .Setting("WaitTime", &Splash::WaitTime)
    .Operation("NextScene", &Splash::NextScene);

void Splash::OnStart() {
  if (!anim) anim = object().GetComponent<AnimationController>();
  if (anim) anim->SetTrigger("Play");
  if (WaitTime > 0.0f) ScheduleCall("NextScene", WaitTime);
}

void Splash::OnFrame() {
  if (input().GetKeyDown(Key::Escape)) application().Quit();
}

void Splash::NextScene() {
  if (leaving_) return;
  if (!scenes().SceneExists(SkipScene)) {
    // Stay on the splash rather than leave the player on an empty screen.
    log().Error(fmt::format("Splash: no scene named '{}' to go on to; staying here", SkipScene));
    // Set on failure too, so a timer that fires after the animation's call doesn't log the error
    // again. The splash makes no second attempt.
    leaving_ = true;
    return;
  }
  leaving_ = true;
  // The timer is still pending when the animation gets here first.
  CancelScheduled("NextScene");
  scenes().RequestLoad(SkipScene);
}

}  // namespace game
