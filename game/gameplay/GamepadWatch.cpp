/*
 * Turns pad changes into pauses. On each frame it first gives up its claim on a pause that someone
 * else has lifted, then handles the frame's pad changes in order. The flag pausedByPad ties the
 * two halves together: losing a pad may set it, and only a pause it marks is lifted when a pad
 * comes back.
 */
#include "game/gameplay/GamepadWatch.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/flight/DroneController.h"
#include "game/gameplay/HUDMessage.h"
#include "game/gameplay/UIManager.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(GamepadWatch)
    .Setting("uiManager", &GamepadWatch::uiManager)
    .Setting("notice", &GamepadWatch::notice)
    .Setting("lostText", &GamepadWatch::lostText)
    .Setting("backText", &GamepadWatch::backText)
    .Field("pausedByPad", &GamepadWatch::pausedByPad);

void GamepadWatch::OnStart() {
  if (!uiManager.get()) {
    if (SceneObject* ui = Find("UI Manager")) uiManager = ui->GetComponent<UIManager>();
  }
  SetNotice("");
}

bool GamepadWatch::Flying() const {
  SceneObject* drone = Find("Drone");
  const DroneController* controller = drone ? drone->GetComponent<DroneController>() : nullptr;
  return controller && !controller->Dead;
}

void GamepadWatch::SetNotice(const std::string& text) {
  if (Text* line = notice.get()) line->text = text;
}

void GamepadWatch::OnFrame() {
  UIManager* manager = uiManager.get();
  if (!manager) return;
  // The player resumed by hand: the pause is theirs now, and so is the message.
  if (pausedByPad && !manager->isPaused()) {
    pausedByPad = false;
    SetNotice("");
  }
  for (const PadChange& change : input().padChanges()) {
    if (!change.connected) {
      // With the drone dead or absent, a lost pad changes neither the notice nor the pause.
      if (!Flying()) continue;
      SetNotice(lostText);
      if (!manager->isPaused()) {
        manager->TogglePause();
        // Read back from the manager, so the flag is set only if the toggle really paused. A pad
        // lost during the player's own pause leaves it false.
        pausedByPad = manager->isPaused();
      }
    } else {
      SetNotice("");
      if (!pausedByPad) continue;
      pausedByPad = false;
      if (manager->isPaused()) manager->TogglePause(true);
      if (SceneObject* message = Find("HUD Message")) {
        if (auto* hud = message->GetComponent<HUDMessage>()) hud->SetText(backText);
      }
    }
  }
}

}  // namespace game
