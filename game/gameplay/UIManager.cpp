/*
 * Runs the pause, help and game-over panels of a flight scene and passes the HUD's camera and
 * hover commands to the drone. Pausing ties together one flag, the pause panel, the time scale and
 * the audio, and TogglePause changes all four. Leaving the scene through Retry or Quit puts audio
 * and time scale back first. Each frame the selection is moved to the topmost open panel, and an
 * open summary is rebuilt when the mark beside the best time changes.
 */
#include "game/gameplay/UIManager.h"

#include <fmt/format.h>

#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SharedTypes.h"
#include "game/flight/DroneController.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/SplitLabel.h"
#include "game/replay/NewestReplay.h"
#include "game/replay/RecordChecks.h"

namespace game {

using namespace engine;

// TogglePause is registered once per overload; the casts pick which one, since the bare name would
// be ambiguous.
REGISTER_BEHAVIOUR(UIManager)
    .Setting("GameOverPanel", &UIManager::GameOverPanel)
    .Setting("PausePanel", &UIManager::PausePanel)
    .Setting("HelpPanel", &UIManager::HelpPanel)
    .Setting("GameHUD", &UIManager::GameHUD)
    .Setting("gameOverSummary", &UIManager::gameOverSummary)
    .Setting("gameOverSplit", &UIManager::gameOverSplit)
    .Setting("canvas", &UIManager::canvas)
    .Setting("pauseFirstButton", &UIManager::pauseFirstButton)
    .Setting("helpFirstButton", &UIManager::helpFirstButton)
    .Setting("gameOverFirstButton", &UIManager::gameOverFirstButton)
    .Setting("menuScene", &UIManager::menuScene)
    .Field("uiOn", &UIManager::uiOn)
    .Field("startAudio", &UIManager::startAudio)
    .Operation("ToggleUI", &UIManager::ToggleUI)
    .Operation("TogglePause", static_cast<void (UIManager::*)()>(&UIManager::TogglePause))
    .Operation("TogglePause", static_cast<void (UIManager::*)(bool)>(&UIManager::TogglePause))
    .Operation("SetHelpPanel", &UIManager::SetHelpPanel)
    .Operation("SetPausePanel", &UIManager::SetPausePanel)
    .Operation("PlayTutorial", &UIManager::PlayTutorial)
    .Operation("GameOver", &UIManager::GameOver)
    .Operation("Retry", &UIManager::Retry)
    .Operation("WatchReplay", &UIManager::WatchReplay)
    .Operation("Quit", &UIManager::Quit)
    .Operation("ToggleCam", &UIManager::ToggleCam)
    .Operation("ToggleHover", &UIManager::ToggleHover);

void UIManager::OnStart() {
  if (SceneObject* manager = Find("Game Manager")) gameManager = manager->GetComponent<GameManager>();
  // True when the audio was already paused as the scene began. Resuming restores this value
  // instead of plain false, so sound that was off before the flight stays off.
  startAudio = services().audio && services().audio->paused();
}

bool UIManager::isPaused() const {
  const GameManager* manager = gameManager.get();
  return manager ? manager->Paused : pausedWithoutGame_;
}

// Returns a reference so that TogglePause writes to the same flag isPaused reads: the game
// manager's when there is one, otherwise this object's own.
bool& UIManager::PausedFlag() {
  GameManager* manager = gameManager.get();
  return manager ? manager->Paused : pausedWithoutGame_;
}

void UIManager::OnFrame() {
  if (input().GetKeyDown(Key::F12)) ToggleUI();
  // ShowSummary stores the new mark, so the text is rebuilt once per change and not every frame.
  KeepSelectionOnTheShownPanel();
  // A record's check ends frames after the panel opened (the game never waits for it).
  if (summaryShown_ && BestTimeMark() != shownMark_) ShowSummary();
}

// Takes the first active panel in priority order and walks up the parents of the selected object
// to see whether it lies on that panel. If it does, the player's choice is kept; if not, or when
// nothing is selected, the panel's first button is selected. Does nothing while the event system
// is already changing its selection.
void UIManager::KeepSelectionOnTheShownPanel() {
  EventSystem* events = EventSystem::Find(world());
  if (!events || events->alreadySelecting()) return;
  // The topmost panel showing: help over game over over pause.
  SceneObject* panel = nullptr;
  SceneObject* first = nullptr;
  const std::pair<SceneObject*, SceneObject*> panels[] = {{HelpPanel.get(), helpFirstButton.get()},
                                                          {GameOverPanel.get(), gameOverFirstButton.get()},
                                                          {PausePanel.get(), pauseFirstButton.get()}};
  for (const auto& candidate : panels) {
    if (candidate.first && candidate.first->activeInHierarchy()) {
      panel = candidate.first;
      first = candidate.second;
      break;
    }
  }
  SceneObject* selected = events->selected();
  if (!panel) {
    // With no panel open nothing stays selected, so a HUD button does not hold the selection
    // during flight.
    if (selected) events->SetSelected(nullptr);
    return;
  }
  bool onPanel = false;
  for (const SceneObject* o = selected; o; o = o->parent()) onPanel = onPanel || o == panel;
  if (!onPanel && first && first->activeInHierarchy()) events->SetSelected(first);
}

// The flag must be tested first: TogglePause(false) toggles, so losing focus while paused would
// otherwise resume the game. Regaining focus does not resume it.
void UIManager::OnFocusChanged(bool focused) {
  if (!focused && !PausedFlag()) TogglePause(false);
}

void UIManager::SetAudioPaused(bool paused) {
  if (services().audio) services().audio->SetPaused(paused);
}

// A scene without a drone, or a drone without a controller, counts as not dead, so pausing still
// works there.
bool UIManager::DroneDead() const {
  SceneObject* drone = Find("Drone");
  const DroneController* controller = drone ? drone->GetComponent<DroneController>() : nullptr;
  return controller && controller->Dead;
}

// Only the alpha changes; the canvas objects stay active and their behaviours keep running.
void UIManager::ToggleUI() {
  uiOn = !uiOn;
  if (SceneObject* root = canvas.get()) {
    if (auto* group = root->GetComponent<CanvasGroup>()) group->alpha = uiOn ? 1.0f : 0.0f;
  }
}

// With `forceOff` true the game ends up running whatever the state was, so a repeated call is
// harmless; with false the state flips. Once the drone is dead both do nothing, and the flag,
// panel, time scale and audio stay as they are.
void UIManager::TogglePause(bool forceOff) {
  if (DroneDead()) return;
  bool& paused = PausedFlag();
  if (forceOff || paused) {
    paused = false;
    if (SceneObject* panel = PausePanel.get()) panel->SetActive(false);
    time().SetTimeScale(1.0f);
    SetAudioPaused(startAudio);
  } else {
    paused = true;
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

// The pause is lifted before Tutorial is called, so the tutorial begins with game time at normal
// speed.
void UIManager::PlayTutorial() {
  if (SceneObject* panel = HelpPanel.get()) panel->SetActive(false);
  TogglePause(true);
  if (GameManager* game = GameManager::Instance.get()) game->Tutorial();
}

void UIManager::GameOver() {
  if (SceneObject* hud = GameHUD.get()) hud->SetActive(false);
  SetAudioPaused(startAudio);
  if (SceneObject* panel = PausePanel.get()) panel->SetActive(false);
  if (SceneObject* panel = GameOverPanel.get()) panel->SetActive(true);
  ShowSummary();
}

// Empty outside a time trial, without record checks, or while the stored best is 0, which stands
// for no time yet. The result can therefore be appended to the best time as it is.
std::string UIManager::BestTimeMark() const {
  const GameManager* game = GameManager::Instance.get();
  const RecordChecks* checks = RecordChecks::Current.get();
  if (!game || !checks || game->CurrentGameMode != GameMode::TIMETRIAL) return {};
  const std::int32_t best =
      prefs().GetInt(keys::Composed(keys::HighScore, static_cast<std::int32_t>(GameMode::TIMETRIAL)));
  return best == 0 ? std::string() : std::string(RecordMark(checks->VerdictForTime(best)));
}

// Called by GameOver and again from OnFrame. The two fields are set before the early return, so a
// missing game or summary text does not make OnFrame try again every frame.
void UIManager::ShowSummary() {
  summaryShown_ = true;
  shownMark_ = BestTimeMark();
  const GameManager* game = GameManager::Instance.get();
  Text* summary = gameOverSummary.get();
  if (!game || !summary) return;
  const PrefStore& store = prefs();
  const std::int32_t m = static_cast<std::int32_t>(game->CurrentGameMode);
  // The mode's number is part of each key, so every mode has its own best, total and number of
  // games.
  const std::int32_t best = store.GetInt(keys::Composed(keys::HighScore, m));
  const std::int32_t average =
      IntegerAverage(store.GetInt(keys::Composed(keys::TotalScore, m)), store.GetInt(keys::Composed(keys::NumGames, m)));
  // Whole credits only; any remainder is dropped.
  const std::int32_t credits = game->Score / GameManager::CreditsModifier;
  switch (game->CurrentGameMode) {
    case GameMode::CIRCUIT:
    case GameMode::RANDOM:
      summary->SetText(fmt::format("Score: {}\nBest: {}\nAverage: {}\n\nCredits earned: {}", game->Score, best,
                                   average, credits));
      break;
    case GameMode::TIMETRIAL:
      // In this mode SecondsLeft is printed as the time flown, and the scores are times, hence
      // FormatClock. The mark follows the best time without a space of its own.
      summary->SetText(fmt::format("Your time: {}\nBest time: {}{}\nAverage: {}\n\nCredits earned: {}",
                                   FormatClock(game->SecondsLeft), FormatClock(best), shownMark_,
                                   FormatClock(average), credits));
      if (SplitLabel* split = gameOverSplit.get()) {
        // Tests whether there is a delta, not its value: a delta of exactly 0 is still shown.
        // Without one, the label is emptied so no old text remains.
        if (const auto delta = game->FinalDeltaToBestRun()) {
          split->Show(*delta);
        } else {
          split->Clear();
        }
      }
      break;
    case GameMode::FREE:
      break;
  }
}

// The audio state must be restored before the reload: the new scene's OnStart reads it into
// startAudio, and a leftover pause would be taken for the state to return to.
void UIManager::Retry() {
  SetAudioPaused(startAudio);
  time().SetTimeScale(1.0f);
  scenes().RequestReload();
}

void UIManager::WatchReplay() {
  std::string problem;
  const std::optional<std::filesystem::path> file = NewestReplayOf(prefs(), scenes().currentScene(), problem);
  // On failure `problem` holds the reason for the log, and the game-over panel stays open.
  if (!file) {
    log().Warning("Watch replay: " + problem);
    return;
  }
  application().WatchReplay(*file);
}

void UIManager::Quit() {
  // Checked before audio and time scale are touched, so a refused quit leaves a paused game
  // paused.
  if (!scenes().SceneExists(menuScene)) {
    // Nowhere to go (a build without the menus): stay in the game as it is.
    log().Warning(fmt::format("Quit: there is no scene \"{}\" to go to; staying in the game", menuScene));
    return;
  }
  SetAudioPaused(startAudio);
  time().SetTimeScale(1.0f);
  scenes().RequestLoad(menuScene);
}

// The drone is looked up at each press, and without one the button does nothing; ToggleHover works
// the same way.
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
