#pragma once
// One game in a level scene (on "Game Manager", beside the audio source of its two sounds). At
// start it reads the mode chosen in the menus, collects the level's goal spawn points, spawns
// the first goal and starts the clock; goals report their passes to it; when the clock runs out
// or a time trial's last goal is flown it turns the score into credits, stores the results and
// hands over to the game-over panel.
//
//   FREE       no goals, no clock; nothing is stored but the game count
//   CIRCUIT    "Goal Spawn 1" ... "Goal Spawn N" in order, again from 1; 300 s counting down
//   RANDOM     any spawn point, never where the last goal was; 300 s counting down
//   TIMETRIAL  the spawn points in order once; the clock counts up, the best time is the lowest

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "engine/core/SettingTraits.h"
#include "game/core/SharedTypes.h"

namespace engine {
class AudioClip;
class Text;
}  // namespace engine

namespace game {

class DroneController;
class GhostDrone;
class GhostRecorder;
class ScoreLabel;
class SplitLabel;
struct GhostRun;
class GhostRunSource;

class GameManager : public engine::Behaviour {
 public:
  static constexpr std::int32_t kGameSeconds = 300;

  // The game manager created last (a handle: none once its scene is gone).
  static engine::Ref<GameManager> Instance;
  // Where a time trial's best run comes from (registered before the first scene; none: no
  // ghost). Kept across scene loads, like the runs it answers with.
  static std::shared_ptr<const GhostRunSource> GhostRuns;
  // Where a time trial flown to its end writes its run as a ghost file (--ghost-out; empty:
  // nowhere). A best replay re-simulated headless is how the game gets its ghost.
  static std::string GhostOut;
  // Turns a game's score into credits (an integer division).
  static constexpr std::int32_t CreditsModifier = 6;

  engine::TemplateRef goalPrefab;
  std::shared_ptr<engine::AudioClip> audioClipGoal;
  std::shared_ptr<engine::AudioClip> audioClipWhoosh;
  engine::Vec3 lastGoalLoc{0.0f};
  engine::Ref<engine::Text> labelTime;
  // Optional: a HUD label that counts up to the score.
  engine::Ref<ScoreLabel> scoreLabel;
  std::int32_t Score = 0;
  bool Paused = false;  // written by the in-game interface only
  std::int32_t SecondsLeft = 0;
  engine::Ref<DroneController> Drone;
  GameMode CurrentGameMode = GameMode::CIRCUIT;
  std::int32_t GoalNo = 0;
  std::vector<engine::Ref<engine::SceneObject>> spawnLocs;
  std::int32_t goalsFlown = 0;
  // Optional: the HUD label that shows the split against the best run at each goal.
  engine::Ref<SplitLabel> splitLabel;
  // The best run flown beside the player in this time trial (none: no ghost).
  std::shared_ptr<const GhostRun> bestRun;
  // False: the scene keeps its own score and plays no mode of the menus (the arcade ship's
  // scene), so the game is FREE whatever "GameType" holds.
  bool playStoredMode = true;

  void OnCreate() override;
  void OnStart() override;

  // Seconds of game time since a time trial's clock started.
  double TrialSeconds() const;
  // A finished time trial's final time against the best run's (negative: faster); none without
  // a best run or before the finish.
  std::optional<double> FinalDeltaToBestRun() const;

  void SpawnGoal();
  void Tick();
  void AddScore(std::int32_t points);
  void TimeUp();
  void HUDMessage(std::string str);
  void PlayGoalSound();
  void PlayWhooshSound();
  void RegisterGoal();
  void ToggleHover();
  void ToggleCam();
  void Tutorial();
  engine::Sequence DoTutorial();
  // "WHAT: KEY" or "WHAT: KEY/KEY" with the actions' bound keys, in capitals.
  std::string TutorialLine(std::string_view what, std::string_view firstAction, std::string_view secondAction) const;

 private:
  double trialStart_ = 0.0;
  std::optional<double> finishTime_;
  std::int32_t SpawnCount() const { return static_cast<std::int32_t>(spawnLocs.size()); }
  void ApplyStoredQuality();
  void ShowClock();
  void PlaceGoal(engine::Vec3 position, engine::Quat rotation);
  void SpawnNextInOrder();
  void SpawnRandom();
  void StoreResults();
  void StartGhost();
  GhostRecorder* Recorder() const;
  void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip);
};

}  // namespace game
