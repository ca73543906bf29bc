#include "game/gameplay/UIManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/flight/DroneController.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(UIManager)
    .Setting("GameOverPanel", &UIManager::GameOverPanel)
    .Setting("PausePanel", &UIManager::PausePanel)
    .Setting("HelpPanel", &UIManager::HelpPanel)
    .Setting("GameHUD", &UIManager::GameHUD)
    .Setting("gameOverSummary", &UIManager::gameOverSummary)
    .Setting("canvas", &UIManager::canvas)
    .Field("uiOn", &UIManager::uiOn)
    .Field("Paused", &UIManager::Paused)
    .Field("startAudio", &UIManager::startAudio)
    .Operation("ToggleUI", &UIManager::ToggleUI)
    .Operation("TogglePause", static_cast<void (UIManager::*)()>(&UIManager::TogglePause))
    .Operation("TogglePause", static_cast<void (UIManager::*)(bool)>(&UIManager::TogglePause))
    .Operation("SetHelpPanel", &UIManager::SetHelpPanel)
    .Operation("SetPausePanel", &UIManager::SetPausePanel)
    .Operation("Retry", &UIManager::Retry)
    .Operation("Quit", &UIManager::Quit)
    .Operation("ToggleCam", &UIManager::ToggleCam)
    .Operation("ToggleHover", &UIManager::ToggleHover);

void UIManager::OnStart() {
  startAudio = services().audio && services().audio->paused();
}

void UIManager::OnFrame() {
  if (input().GetKeyDown(Key::F12)) ToggleUI();
}

void UIManager::OnFocusChanged(bool focused) {
  if (!focused && !Paused) TogglePause(false);
}

void UIManager::SetAudioPaused(bool paused) {
  if (services().audio) services().audio->SetPaused(paused);
}

bool UIManager::DroneDead() const {
  SceneObject* drone = Find("Drone");
  const DroneController* controller = drone ? drone->GetComponent<DroneController>() : nullptr;
  return controller && controller->Dead;
}

void UIManager::ToggleUI() {
  uiOn = !uiOn;
  if (SceneObject* root = canvas.get()) {
    if (auto* group = root->GetComponent<CanvasGroup>()) group->alpha = uiOn ? 1.0f : 0.0f;
  }
}

void UIManager::TogglePause(bool forceOff) {
  if (DroneDead()) return;
  if (forceOff || Paused) {
    Paused = false;
    if (SceneObject* panel = PausePanel.get()) panel->SetActive(false);
    time().SetTimeScale(1.0f);
    SetAudioPaused(startAudio);
  } else {
    Paused = true;
    if (SceneObject* panel = PausePanel.get()) panel->SetActive(true);
    time().SetTimeScale(0.0f);
    SetAudioPaused(true);
  }
}

void UIManager::SetHelpPanel() {
  TogglePause(true);
  if (SceneObject* panel = HelpPanel.get()) panel->SetActive(true);
}

void UIManager::SetPausePanel() {
  if (SceneObject* panel = PausePanel.get()) panel->SetActive(true);
  if (SceneObject* panel = HelpPanel.get()) panel->SetActive(false);
}

void UIManager::Retry() {
  SetAudioPaused(startAudio);
  time().SetTimeScale(1.0f);
  scenes().RequestReload();
}

void UIManager::Quit() {
  SetAudioPaused(startAudio);
  time().SetTimeScale(1.0f);
  scenes().RequestLoad("Main Menu");
}

void UIManager::ToggleCam() {
  if (SceneObject* drone = Find("Drone")) {
    if (auto* controller = drone->GetComponent<DroneController>()) controller->ToggleCam();
  }
}

void UIManager::ToggleHover() {
  if (SceneObject* drone = Find("Drone")) {
    if (auto* controller = drone->GetComponent<DroneController>()) controller->ToggleHover();
  }
}

}  // namespace game
