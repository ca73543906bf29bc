/*
 * Runs one game from start to stored result. OnStart picks the mode, gathers the drone and spawn
 * points, places the first goal and, in the timed modes, starts Tick, which schedules itself again
 * each second. RegisterGoal brings on the next goal and AddScore counts points and, in a time
 * trial, goals. The game ends in TimeUp, reached from Tick when the countdown runs out or from
 * AddScore when a trial's last goal is flown. TimeUp sets the drone's Dead flag, which also stops
 * Tick, SpawnGoal and the drone's physics step.
 */
#include "game/gameplay/GameManager.h"

#include <fmt/format.h>

#include <string>

#include "engine/animation/AnimationPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/KeyCodes.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/core/KeyManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/StoredOptions.h"
#include "game/flight/DroneController.h"
#include "game/gameplay/GhostDrone.h"
#include "game/gameplay/GhostRecorder.h"
#include "game/gameplay/GhostRunSource.h"
#include "game/gameplay/HUDMessage.h"
#include "game/gameplay/Indicator.h"
#include "game/gameplay/ScoreLabel.h"
#include "game/gameplay/SplitLabel.h"
#include "game/gameplay/UIManager.h"

namespace game {

using namespace engine;

// ScheduleCall and StartSequence below name "Tick" and "DoTutorial" by these strings, so a rename
// must change both places.
REGISTER_BEHAVIOUR(GameManager)
    .Setting("goalPrefab", &GameManager::goalPrefab)
    .Setting("audioClipGoal", &GameManager::audioClipGoal)
    .Setting("audioClipWhoosh", &GameManager::audioClipWhoosh)
    .Setting("labelTime", &GameManager::labelTime)
    .Setting("scoreLabel", &GameManager::scoreLabel)
    .Setting("splitLabel", &GameManager::splitLabel)
    .Field("lastGoalLoc", &GameManager::lastGoalLoc)
    .Field("Score", &GameManager::Score)
    .Field("Paused", &GameManager::Paused)
    .Field("SecondsLeft", &GameManager::SecondsLeft)
    .Field("CurrentGameMode", &GameManager::CurrentGameMode)
    .Field("GoalNo", &GameManager::GoalNo)
    .Field("goalsFlown", &GameManager::goalsFlown)
    .Operation("SpawnGoal", &GameManager::SpawnGoal)
    .Operation("Tick", &GameManager::Tick)
    .Operation("AddScore", &GameManager::AddScore)
    .Operation("TimeUp", &GameManager::TimeUp)
    .Operation("HUDMessage", &GameManager::HUDMessage)
    .Operation("PlayGoalSound", &GameManager::PlayGoalSound)
    .Operation("PlayWhooshSound", &GameManager::PlayWhooshSound)
    .Operation("RegisterGoal", &GameManager::RegisterGoal)
    .Operation("ToggleHover", &GameManager::ToggleHover)
    .Operation("ToggleCam", &GameManager::ToggleCam)
    .Operation("Tutorial", &GameManager::Tutorial)
    .Setting("playStoredMode", &GameManager::playStoredMode)
    .Sequence("DoTutorial", &GameManager::DoTutorial);

Ref<GameManager> GameManager::Instance;
// Both ghost statics are optional: with no GhostRuns there is no best run to race, and an empty
// GhostOut leaves the recorder's own saveTo in place.
std::shared_ptr<const GhostRunSource> GameManager::GhostRuns;
std::string GameManager::GhostOut;

namespace {

// Positions closer than this (squared distance) are the same place.
constexpr float kSamePlace = 9.99999944e-11f;

// Compares squared lengths, which saves a root; the limit is about 0.00001 units of distance.
bool SamePlace(Vec3 a, Vec3 b) { return SqrMagnitude(a - b) < kSamePlace; }

// This number becomes part of the saved result keys, and the stored game type is cast straight
// back to the enum, so renumbering GameMode would attach old saves to the wrong modes.
std::int32_t ModeNumber(GameMode mode) { return static_cast<std::int32_t>(mode); }

}  // namespace

void GameManager::OnCreate() {
  Instance = this;
  ApplyStoredQuality();
}

void GameManager::ApplyStoredQuality() {
  // Anything but 1 leaves the renderer's current quality and the cameras' post-processing
  // untouched.
  if (prefs().GetInt(keys::CustomQuality) != 1) return;
  Renderer* renderer = services().renderer;
  if (!renderer) return;
  renderer->SetQualityLevel(ReadQualityLevel(prefs(), log(), static_cast<int>(renderer->qualityNames().size())));
  // Read back from the renderer after setting it, so the cameras follow the level in force: level
  // 1 turns post-processing off, level 2 turns it on.
  const bool post = renderer->qualityLevel() > 1;
  for (const char* name : {"Chase Camera", "FPV Camera"}) {
    if (SceneObject* camera = Find(name)) {
      if (auto* volume = camera->GetComponent<PostProcessVolume>()) volume->SetEnabled(post);
    }
  }
}

void GameManager::OnStart() {
  const std::int32_t stored = prefs().GetInt(keys::GameType);
  if (!playStoredMode) {
    CurrentGameMode = GameMode::FREE;
  } else if (GameModeName(static_cast<GameMode>(stored)).empty()) {
    // A saved value from nowhere (a hand-edited file): fly free rather than run a broken game.
    log().Warning(fmt::format("\"GameType\" {} is not a game mode; flying free", stored));
    CurrentGameMode = GameMode::FREE;
  } else {
    CurrentGameMode = static_cast<GameMode>(stored);
  }
  if (SceneObject* drone = Find("Drone")) Drone = drone->GetComponent<DroneController>();
  spawnLocs.clear();
  for (SceneObject* spawn : world().FindAllWithTag("GoalSpawn")) spawnLocs.emplace_back(spawn);
  if (spawnLocs.empty() && CurrentGameMode != GameMode::FREE) {
    log().Error(fmt::format("scene '{}' has no goal spawn points (objects tagged \"GoalSpawn\")",
                            scenes().currentScene()));
  }

  // Must follow the set-up above: SpawnGoal reads the mode and the drone, and a random draw needs
  // the spawn list. In free flight it places nothing.
  SpawnGoal();

  switch (CurrentGameMode) {
    case GameMode::CIRCUIT:
    case GameMode::RANDOM:
      SecondsLeft = kGameSeconds;
      ScheduleCall("Tick", 1.0f);
      ShowClock();
      break;
    case GameMode::FREE:
      // Free flight has no clock and nothing to score (a scene with a score of its own keeps it).
      if (Text* label = labelTime.get()) label->object().SetActive(false);
      if (ScoreLabel* label = scoreLabel.get(); label && playStoredMode) label->object().SetActive(false);
      break;
    case GameMode::TIMETRIAL:
      // A time trial counts up from zero, where the other timed modes count down from
      // kGameSeconds.
      SecondsLeft = 0;
      ScheduleCall("Tick", 1.0f);
      ShowClock();
      StartGhost();
      break;
  }
  // Counted at the start, so an abandoned game is included; the count per mode in StoreResults
  // rises only when a game ends.
  prefs().SetInt(keys::NumGamesAll, prefs().GetInt(keys::NumGamesAll) + 1);
}

// The recorder starts whether or not there is a best run, so a first trial on a level is recorded
// too. bestRun stays set even when the scene has no ghost to fly it, because AddScore and
// FinalDeltaToBestRun still compare against it.
void GameManager::StartGhost() {
  trialStart_ = time().time();
  const std::string level = scenes().currentScene();
  if (GhostRecorder* recorder = Recorder()) {
    if (!GhostOut.empty()) recorder->saveTo = GhostOut;
    recorder->Begin(level, prefs().GetInt(keys::CurrentDrone));
  }
  bestRun = GhostRuns ? GhostRuns->BestRun(level) : nullptr;
  if (!bestRun) return;
  SceneObject* ghostObject = Find("Ghost Drone");
  GhostDrone* ghost = ghostObject ? ghostObject->GetComponent<GhostDrone>() : nullptr;
  if (!ghost) {
    log().Warning(fmt::format("scene '{}' has no \"Ghost Drone\" to fly the best run", level));
    return;
  }
  ghost->Fly(bestRun);
}

// The recorder is looked up on the drone's own object; null when there is no drone or it carries
// none, so callers check the result.
GhostRecorder* GameManager::Recorder() const {
  const DroneController* drone = Drone.get();
  return drone ? drone->object().GetComponent<GhostRecorder>() : nullptr;
}

// The fine-grained trial time used for goal times and the finish; SecondsLeft counts only whole
// ticks for the clock and the stored results.
double GameManager::TrialSeconds() const { return time().time() - trialStart_; }

// Negative means faster than the best run: finishing in 61.5 against 63.0 gives -1.5. Empty
// without a best run or until every goal has been flown.
std::optional<double> GameManager::FinalDeltaToBestRun() const {
  if (!bestRun || !finishTime_) return std::nullopt;
  return *finishTime_ - bestRun->finalTime;
}

void GameManager::SpawnGoal() {
  // A goal still finishing its activation when the game ends must not bring on another.
  if (const DroneController* drone = Drone.get(); drone && drone->Dead) return;
  switch (CurrentGameMode) {
    case GameMode::CIRCUIT:
    case GameMode::TIMETRIAL:
      SpawnNextInOrder();
      break;
    case GameMode::RANDOM:
      SpawnRandom();
      break;
    case GameMode::FREE:
      break;
  }
}

void GameManager::PlaceGoal(Vec3 position, Quat rotation) {
  if (goalPrefab.empty()) {
    log().Error("Game Manager: no goal template set (goalPrefab)");
  } else {
    scenes().Spawn(goalPrefab.path, position, rotation);
  }
  // Drops the arrow's hold on the previous goal, even when no template was there to spawn a new
  // one.
  if (SceneObject* indicator = Find("Indicator")) {
    if (auto* arrow = indicator->GetComponent<Indicator>()) arrow->Target = nullptr;
  }
}

// GoalNo counts from 0 while the spawn points are named from 1. With five of them, GoalNo 4 places
// "Goal Spawn 5" and then wraps to 0, so the next goal is "Goal Spawn 1" again.
void GameManager::SpawnNextInOrder() {
  const std::int32_t count = SpawnCount();
  // Nothing is logged here, since OnStart has already reported a scene without spawn points.
  if (count == 0) return;
  SceneObject* spawn = Find(fmt::format("Goal Spawn {}", GoalNo + 1));
  if (!spawn) {
    // A gap in the numbering: say so and go round from the first spawn point again.
    log().Error(fmt::format("scene '{}' has no \"Goal Spawn {}\" (it has {} spawn points); starting the circuit again",
                            scenes().currentScene(), GoalNo + 1, count));
    GoalNo = 0;
    spawn = Find("Goal Spawn 1");
    // With the first point missing as well, no goal is placed and GoalNo stays 0.
    if (!spawn) return;
  }
  PlaceGoal(spawn->transform().position(), spawn->transform().rotation());
  GoalNo = GoalNo + 1;
  if (GoalNo >= count) GoalNo = 0;
}

// Draws spawn points at random until one differs from the last goal's place, so the same place
// never comes up twice running.
void GameManager::SpawnRandom() {
  // The draw below needs a spawn point away from the origin and from the last goal, or it
  // would never end.
  bool anyUsable = false;
  for (const auto& spawn : spawnLocs) {
    const SceneObject* s = spawn.get();
    if (s && !SamePlace(s->transform().position(), lastGoalLoc) && !SamePlace(s->transform().position(), Vec3(0.0f))) {
      anyUsable = true;
    }
  }
  if (!anyUsable) {
    if (!spawnLocs.empty()) {
      log().Error(fmt::format("scene '{}': random goals need two spawn points at different places away from the origin",
                              scenes().currentScene()));
    }
    return;
  }
  Vec3 position(0.0f);
  Quat rotation = IdentityRotation();
  // The origin stands for "nothing drawn yet", which makes the condition true on the first pass.
  // That is also why a spawn point lying at the origin can never be chosen.
  while (SamePlace(position, lastGoalLoc) || SamePlace(position, Vec3(0.0f))) {
    const SceneObject* s = spawnLocs[static_cast<std::size_t>(random().Range(0, SpawnCount()))].get();
    // A spawn point that no longer exists costs only another draw.
    if (!s) continue;
    position = s->transform().position();
    rotation = s->transform().rotation();
  }
  PlaceGoal(position, rotation);
  lastGoalLoc = position;
}

void GameManager::ShowClock() {
  if (Text* label = labelTime.get()) label->SetText(FormatClock(SecondsLeft));
}

// Each call schedules the next one, so a path that returns or ends without ScheduleCall stops the
// clock for good. The Dead test does this once the game is over.
void GameManager::Tick() {
  const DroneController* drone = Drone.get();
  if (drone && drone->Dead) return;
  if (CurrentGameMode == GameMode::CIRCUIT || CurrentGameMode == GameMode::RANDOM) {
    SecondsLeft = SecondsLeft - 1;
    // Going from 1 to 0 ends the game without scheduling another tick; ShowClock below still runs,
    // so the label finishes on zero.
    if (SecondsLeft < 1) {
      TimeUp();
      log().Write("GAME OVER");
    } else {
      ScheduleCall("Tick", 1.0f);
    }
    // Turns the clock red for the last ten seconds, 10 itself included.
    if (SecondsLeft <= 10) {
      if (Text* label = labelTime.get()) label->colour = Colour{1.0f, 0.0f, 0.0f, 1.0f};
    }
  } else if (CurrentGameMode == GameMode::TIMETRIAL) {
    SecondsLeft = SecondsLeft + 1;
    ScheduleCall("Tick", 1.0f);
  }
  ShowClock();
}

void GameManager::AddScore(std::int32_t points) {
  // Points add up in a time trial as well: they do not decide its best result, but StoreResults
  // turns them into credits.
  Score = Score + points;
  if (ScoreLabel* label = scoreLabel.get()) label->SetScore(Score);
  if (CurrentGameMode == GameMode::TIMETRIAL) {
    goalsFlown = goalsFlown + 1;
    // Read once, so the recorded goal time and the split shown to the player agree.
    const double at = TrialSeconds();
    if (GhostRecorder* recorder = Recorder()) recorder->MarkGoal(at);
    // goalsFlown has already been raised, so the first goal has index 0 in the best run's times.
    const auto goal = static_cast<std::size_t>(goalsFlown - 1);
    // A best run with fewer goal times than this trial simply shows no split for the extra goals.
    // Passing a goal at 12.4 against 11.9 shows +0.5, which is behind.
    if (SplitLabel* label = splitLabel.get(); label && bestRun && goal < bestRun->goalTimes.size()) {
      label->Show(at - bestRun->goalTimes[goal]);
    }
    HUDMessage(fmt::format("{} Reamining", SpawnCount() - goalsFlown));
    if (goalsFlown >= SpawnCount()) TimeUp();
  } else {
    HUDMessage(fmt::format("Score +{}", points));
  }
}

// The order matters: Dead is set first so that no tick or goal follows, the finish time is taken
// next, and the results are stored before the UI is told that the game is over.
void GameManager::TimeUp() {
  time().SetTimeScale(1.0f);
  DroneController* drone = Drone.get();
  if (drone) drone->Dead = true;
  // Only a trial with all its goals flown gets a finish time. The finishTime_ test keeps the first
  // one and closes the recording once.
  if (CurrentGameMode == GameMode::TIMETRIAL && goalsFlown >= SpawnCount() && !finishTime_) {
    finishTime_ = TrialSeconds();
    if (GhostRecorder* recorder = Recorder()) recorder->Finish(*finishTime_);
  }
  StoreResults();
  if (SceneObject* ui = Find("UI Manager")) {
    if (auto* manager = ui->GetComponent<UIManager>()) manager->GameOver();
  }
  // With Dead set the drone's physics step returns at once and no longer eases the rotors or their
  // sound, so the model's animation and audio are switched off here.
  if (SceneObject* model = drone ? drone->DroneModel.get() : nullptr) {
    if (auto* player = model->GetComponent<AnimationPlayer>()) player->SetEnabled(false);
    if (auto* source = model->GetComponent<AudioSource>()) source->SetEnabled(false);
  }
}

// Adds this game to the totals kept under keys composed with the mode number; credits are shared
// by all modes.
void GameManager::StoreResults() {
  const std::int32_t m = ModeNumber(CurrentGameMode);
  PrefStore& store = prefs();
  const std::string gamesKey = keys::Composed(keys::NumGames, m);
  const std::string totalKey = keys::Composed(keys::TotalScore, m);
  const std::string bestKey = keys::Composed(keys::HighScore, m);
  const std::int32_t games = store.GetInt(gamesKey);
  std::int32_t credits = store.GetInt(keys::Credits);
  const std::int32_t total = store.GetInt(totalKey);

  credits = credits + Score / CreditsModifier;
  if (CurrentGameMode == GameMode::TIMETRIAL) {
    // An unfinished trial cannot set a best time, however short, but its seconds still go into the
    // total below.
    if (goalsFlown >= SpawnCount()) {
      const std::int32_t stored = store.GetInt(bestKey);
      // Lower is better here and 0 means no time stored yet, so 999999 takes its place and lets
      // the first finished trial win. After that, 70 replaces a stored 75 and 80 does not.
      const std::int32_t best = stored == 0 ? 999999 : stored;
      if (SecondsLeft < best) {
        log().Write("HIGH SCORE");
        store.SetInt(bestKey, SecondsLeft);
      }
    }
    // In this mode SecondsLeft holds the seconds flown, because Tick counts it up.
    store.SetInt(totalKey, total + SecondsLeft);
  } else {
    if (store.GetInt(bestKey) < Score) store.SetInt(bestKey, Score);
    store.SetInt(totalKey, total + Score);
  }
  store.SetInt(keys::Credits, credits);
  store.SetInt(gamesKey, games + 1);
}

void GameManager::HUDMessage(std::string str) {
  if (SceneObject* message = Find("HUD Message")) {
    // The namespace is needed because inside this class plain HUDMessage means the method, which
    // hides the component type of the same name.
    if (auto* hud = message->GetComponent<game::HUDMessage>()) hud->SetText(std::move(str));
  }
}

void GameManager::PlayOnce(const std::shared_ptr<AudioClip>& clip) {
  // A clip that was never set means silence, not an error.
  if (!clip) return;
  if (auto* source = object().GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

void GameManager::PlayGoalSound() { PlayOnce(audioClipGoal); }

void GameManager::PlayWhooshSound() { PlayOnce(audioClipWhoosh); }

// Does not touch the score or the trial's goal count; those change only through AddScore.
void GameManager::RegisterGoal() {
  PlayGoalSound();
  SpawnGoal();
}

void GameManager::ToggleHover() {
  if (DroneController* drone = Drone.get()) drone->ToggleHover();
}

void GameManager::ToggleCam() {
  if (DroneController* drone = Drone.get()) drone->ToggleCam();
}

void GameManager::Tutorial() { StartSequence("DoTutorial"); }

// Looks the keys up on each call. With key labels W and S, "PITCH" gives "PITCH: W/S"; an empty
// secondAction leaves out the slash and the second key.
std::string GameManager::TutorialLine(std::string_view what, std::string_view firstAction,
                                      std::string_view secondAction) const {
  // The keys the player has bound, so the lines stay true after rebinding (and roll and yaw are
  // named by their own keys).
  auto label = [this](std::string_view action) { return UpperCase(KeyLabel(KeyManager::GetKey(prefs(), action))); };
  if (secondAction.empty()) return fmt::format("{}: {}", what, label(firstAction));
  return fmt::format("{}: {}/{}", what, label(firstAction), label(secondAction));
}

// Runs as a sequence that gives up control at each wait, so the game goes on between the lines.
// Each line is built just before it is shown and so picks up a key rebound meanwhile; nothing here
// clears the last one.
Sequence GameManager::DoTutorial() {
  HUDMessage(TutorialLine("THROTTLE", "ThrustUp", ""));
  co_await WaitSeconds(3.0);
  HUDMessage(TutorialLine("PITCH", "PitchForward", "PitchBackward"));
  co_await WaitSeconds(3.0);
  HUDMessage(TutorialLine("ROLL", "RollLeft", "RollRight"));
  co_await WaitSeconds(3.0);
  HUDMessage(TutorialLine("YAW", "YawLeft", "YawRight"));
}

}  // namespace game
