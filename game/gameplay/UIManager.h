#pragma once
// The in-game interface's manager: pause and resume (time scale and the global audio pause),
// the pause and help panels, hiding the whole interface (F12), the game-over panel with its
// summary, retry and quit, and the camera and hover buttons passed on to the drone.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
class Text;
}  // namespace engine

namespace game {

class GameManager;
class SplitLabel;

class UIManager : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> GameOverPanel;
  engine::Ref<engine::SceneObject> PausePanel;
  engine::Ref<engine::SceneObject> HelpPanel;
  engine::Ref<engine::SceneObject> GameHUD;
  engine::Ref<engine::Text> gameOverSummary;
  // Optional: under the summary, a time trial's final time against the best run it was flown
  // against (empty without one).
  engine::Ref<SplitLabel> gameOverSplit;
  engine::Ref<engine::SceneObject> canvas;  // carries the canvas group that hides everything
  // The control selected when each panel shows, so keyboard and gamepad players always have
  // one; while no panel shows nothing stays selected (Space is thrust, not a button press).
  engine::Ref<engine::SceneObject> pauseFirstButton;
  engine::Ref<engine::SceneObject> helpFirstButton;
  engine::Ref<engine::SceneObject> gameOverFirstButton;
  // Where Quit goes.
  std::string menuScene = "Main Menu";
  bool uiOn = true;
  engine::Ref<GameManager> gameManager;
  bool startAudio = false;  // the global audio pause as it was at start

  void OnStart() override;
  void OnFrame() override;
  // Leaving the window pauses the game, as the pause button does.
  void OnFocusChanged(bool focused) override;

  // Whether the game is held paused (the game manager's flag).
  bool isPaused() const;

  void ToggleUI();
  void TogglePause() { TogglePause(false); }
  void TogglePause(bool forceOff);
  void SetHelpPanel();
  void SetPausePanel();
  // The help panel's "try it in flight": back to the game, and the game manager's tutorial lines
  // on the HUD one after another.
  void PlayTutorial();
  void GameOver();
  void Retry();
  // Watches the replay of the game just played (the game-over panel's "WATCH REPLAY").
  void WatchReplay();
  void Quit();
  void ToggleCam();
  void ToggleHover();

 private:
  bool DroneDead() const;
  void SetAudioPaused(bool paused);
  // The game manager's pause flag (a flag of our own in a scene without one).
  bool& PausedFlag();
  void KeepSelectionOnTheShownPanel();
  // The game-over summary; shown again when the best time's check comes to its verdict.
  void ShowSummary();
  std::string BestTimeMark() const;
  bool pausedWithoutGame_ = false;
  bool summaryShown_ = false;
  std::string shownMark_;
};

}  // namespace game
