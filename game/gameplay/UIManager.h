#pragma once
// The in-game interface's manager: pause and resume (time scale and the global audio pause),
// the pause and help panels, hiding the whole interface (F12), retry and quit, and the camera
// and hover buttons passed on to the drone.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
class Text;
}  // namespace engine

namespace game {

class UIManager : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> GameOverPanel;
  engine::Ref<engine::SceneObject> PausePanel;
  engine::Ref<engine::SceneObject> HelpPanel;
  engine::Ref<engine::SceneObject> GameHUD;
  engine::Ref<engine::Text> gameOverSummary;
  engine::Ref<engine::SceneObject> canvas;  // carries the canvas group that hides everything
  bool uiOn = true;
  bool startAudio = false;  // the global audio pause as it was at start
  bool Paused = false;      // moves to the game manager when games have one

  void OnStart() override;
  void OnFrame() override;
  // Leaving the window pauses the game, as the pause button does.
  void OnFocusChanged(bool focused) override;

  void ToggleUI();
  void TogglePause() { TogglePause(false); }
  void TogglePause(bool forceOff);
  void SetHelpPanel();
  void SetPausePanel();
  void Retry();
  void Quit();
  void ToggleCam();
  void ToggleHover();

 private:
  bool DroneDead() const;
  void SetAudioPaused(bool paused);
};

}  // namespace game
