#pragma once
// The menu scene's manager, on "Main Menu Manager": switches between the eleven panels (at most
// one shows), runs the hangar (the drone carousel shown as its real model on "Model Spawn",
// buying with credits and choosing), stores the chosen game mode and hands over to the level
// selection, asks once to rate the game, offers the rewarded video and quits.
//
// Keys of its own, whatever the bindings: Q / E and the gamepad's shoulder buttons browse the
// drones on the main panel; Escape and the gamepad's B, Back and Start return to the main panel
// from any panel. The panels' own back buttons go back one panel (the game mode to the levels,
// keys, sticks and fields of view to the options, the rest to the main panel). The Replays
// panel's list is ReplaysPanel's, on the same object.
// A control is always selected, so keyboard and gamepad players have somewhere to start.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/SharedTypes.h"
#include "game/menus/RefusalFlash.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class Text;
}  // namespace engine

namespace game {

class MainMenuManager : public engine::Behaviour {
 public:
  std::vector<Drone> Drones;  // the carousel, expected in Drone order from Micro_CX
  engine::Ref<engine::SceneObject> MainPanel;
  engine::Ref<engine::SceneObject> LevelPanel;
  engine::Ref<engine::SceneObject> OptionsPanel;
  engine::Ref<engine::SceneObject> RewardPanel;
  engine::Ref<engine::SceneObject> HelpPanel;
  engine::Ref<engine::SceneObject> panelGameType;
  engine::Ref<engine::SceneObject> panelKeys;
  engine::Ref<engine::SceneObject> panelFOV;
  engine::Ref<engine::SceneObject> panelRate;
  engine::Ref<engine::SceneObject> panelSticks;  // the options' sticks and flight tuning
  engine::Ref<engine::SceneObject> panelReplays;  // the kept replays, to watch
  // Selected whenever nothing (or nothing on the panel showing) is selected.
  engine::Ref<engine::SceneObject> FirstButtonHelp;
  std::int32_t currentDrone = 0;
  engine::Ref<engine::SceneObject> droneSpawnPos;  // "Model Spawn", found at start
  engine::Ref<engine::Text> labelCost;
  engine::Ref<engine::Text> labelCredits;
  engine::Ref<engine::Text> labelStart;
  engine::Ref<engine::Text> labelInfo;
  engine::Ref<engine::Text> labelName;
  engine::Ref<engine::AudioSource> audioSource;  // of this object, found at start
  std::shared_ptr<engine::AudioClip> audioButtonSelect;
  std::shared_ptr<engine::AudioClip> audioError;
  std::string storeURL;  // the rating page
  std::string arcadeScene = "Arcade";  // what the ARCADE button loads

  // Optional extras of the hangar card: the ceiling line, and bars for speed, pitch, yaw, roll
  // and ceiling filled as a share of barMaxima (same order).
  engine::Ref<engine::Text> labelCeiling;
  std::vector<engine::Ref<engine::Image>> statBars;
  std::vector<float> barMaxima{200.0f, 100.0f, 125.0f, 100.0f, 300.0f};
  // Optional: the first control of each panel, in the order of the eleven panels above (Main,
  // Level, Options, Reward, Help, GameType, Keys, FOV, Rate, Sticks, Replays); an empty entry falls
  // back to FirstButtonHelp.
  std::vector<engine::Ref<engine::SceneObject>> panelFirstButtons;

  void OnStart() override;
  void OnFrame() override;

  void DisableAllPanels();
  void SetMainPanel();
  void SetLevelPanel();
  void SetOptionsPanel();
  void SetFOVPanel();
  void SetGameTypePanel();
  void SetRewardPanel();
  void SetHelpPanel();
  void SetKeysPanel();
  void SetRatePanel();
  void SetSticksPanel();
  // Shows the replays of the level the level panel shows, freshly listed.
  void SetReplaysPanel();

  void ClickedNextDrone();
  void ClickedPreviousDrone();
  void UpdateDrone();
  void UpdateCredits();
  bool HasDrone(std::int32_t droneNo) const;
  void ClickedDroneSelectButton();
  void ClickGameType(std::int32_t gameType);
  void PlayButtonSelect();
  void PlayError();
  void ShowReward();
  void OpenRatingPage();
  void QuitGame();
  // Loads the arcade scene (the ship among the mobs); its game-over and pause panels come back.
  void StartArcade();

  // The panel showing, or nullptr.
  engine::SceneObject* ShownPanel() const;
  // The model shown in the hangar (the last one made), or nullptr.
  engine::SceneObject* shownModel() const { return shownModel_.get(); }

 private:
  void ShowOnly(engine::SceneObject* panel);
  void KeepSelectionOnTheShownPanel();
  void ShowStats();
  RefusalFlash costRefusal_;
  void ShowRatePromptOnce();
  void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip);
  Drone DroneOnShow() const;
  engine::Ref<engine::SceneObject> shownModel_;
};

}  // namespace game
