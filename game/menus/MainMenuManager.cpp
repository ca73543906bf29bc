/*
 * Drives the menu scene from one object: panel switching, the hangar's drone carousel, purchases
 * and the way into a game. ShowOnly hides the listed panels before showing one, and OnFrame then
 * keeps a control selected on it and reads the menu's own keys. Browsing changes currentDrone and
 * calls UpdateDrone, which rebuilds the model and its labels from the drone's figures and the
 * stored credits. Choosing a drone stores it and opens the level panel; LevelManager, on the same
 * object, opens the game modes, and ClickGameType stores the mode before asking it to load the
 * level.
 */
#include "game/menus/MainMenuManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/core/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/OperationCall.h"
#include "engine/ui/Text.h"
#include "game/core/DroneInfo.h"
#include "game/core/KeyManager.h"
#include "game/core/SaveKeys.h"
#include "game/menus/LevelManager.h"
#include "game/menus/MenuText.h"
#include "game/menus/ReplaysPanel.h"
#include "game/menus/options/OptionsManager.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(MainMenuManager)
    .Setting("Drones", &MainMenuManager::Drones)
    .Setting("MainPanel", &MainMenuManager::MainPanel)
    .Setting("LevelPanel", &MainMenuManager::LevelPanel)
    .Setting("OptionsPanel", &MainMenuManager::OptionsPanel)
    .Setting("RewardPanel", &MainMenuManager::RewardPanel)
    .Setting("HelpPanel", &MainMenuManager::HelpPanel)
    .Setting("panelGameType", &MainMenuManager::panelGameType)
    .Setting("panelKeys", &MainMenuManager::panelKeys)
    .Setting("panelFOV", &MainMenuManager::panelFOV)
    .Setting("panelSticks", &MainMenuManager::panelSticks)
    .Setting("panelRate", &MainMenuManager::panelRate)
    .Setting("panelReplays", &MainMenuManager::panelReplays)
    .Setting("FirstButtonHelp", &MainMenuManager::FirstButtonHelp)
    .Setting("labelCost", &MainMenuManager::labelCost)
    .Setting("labelCredits", &MainMenuManager::labelCredits)
    .Setting("labelStart", &MainMenuManager::labelStart)
    .Setting("labelInfo", &MainMenuManager::labelInfo)
    .Setting("labelName", &MainMenuManager::labelName)
    .Setting("audioButtonSelect", &MainMenuManager::audioButtonSelect)
    .Setting("audioError", &MainMenuManager::audioError)
    .Setting("storeURL", &MainMenuManager::storeURL)
    .Setting("arcadeScene", &MainMenuManager::arcadeScene)
    .Setting("labelCeiling", &MainMenuManager::labelCeiling)
    .Setting("statBars", &MainMenuManager::statBars)
    .Setting("barMaxima", &MainMenuManager::barMaxima)
    .Setting("panelFirstButtons", &MainMenuManager::panelFirstButtons)
    .Field("currentDrone", &MainMenuManager::currentDrone)
    .Field("droneSpawnPos", &MainMenuManager::droneSpawnPos)
    .Field("audioSource", &MainMenuManager::audioSource)
    .Operation("DisableAllPanels", &MainMenuManager::DisableAllPanels)
    .Operation("SetMainPanel", &MainMenuManager::SetMainPanel)
    .Operation("SetLevelPanel", &MainMenuManager::SetLevelPanel)
    .Operation("SetOptionsPanel", &MainMenuManager::SetOptionsPanel)
    .Operation("SetFOVPanel", &MainMenuManager::SetFOVPanel)
    .Operation("SetGameTypePanel", &MainMenuManager::SetGameTypePanel)
    .Operation("SetRewardPanel", &MainMenuManager::SetRewardPanel)
    .Operation("SetHelpPanel", &MainMenuManager::SetHelpPanel)
    .Operation("SetKeysPanel", &MainMenuManager::SetKeysPanel)
    .Operation("SetSticksPanel", &MainMenuManager::SetSticksPanel)
    .Operation("SetRatePanel", &MainMenuManager::SetRatePanel)
    .Operation("SetReplaysPanel", &MainMenuManager::SetReplaysPanel)
    .Operation("ClickedNextDrone", &MainMenuManager::ClickedNextDrone)
    .Operation("ClickedPreviousDrone", &MainMenuManager::ClickedPreviousDrone)
    .Operation("UpdateDrone", &MainMenuManager::UpdateDrone)
    .Operation("UpdateCredits", &MainMenuManager::UpdateCredits)
    .Operation("ClickedDroneSelectButton", &MainMenuManager::ClickedDroneSelectButton)
    .Operation("ClickGameType", &MainMenuManager::ClickGameType)
    .Operation("PlayButtonSelect", &MainMenuManager::PlayButtonSelect)
    .Operation("PlayError", &MainMenuManager::PlayError)
    .Operation("ShowReward", &MainMenuManager::ShowReward)
    .Operation("OpenRatingPage", &MainMenuManager::OpenRatingPage)
    .Operation("QuitGame", &MainMenuManager::QuitGame)
    .Operation("StartArcade", &MainMenuManager::StartArcade);

namespace {

// How much bigger than in flight the hangar shows a model.
constexpr float kHangarScale = 10.0f;
// How far from the turntable's axis a model may reach (world units), the arrows being beside it.
constexpr float kHangarReach = 17.5f;

// The farthest any drawn part of `model` reaches from its vertical axis.
float HorizontalReach(const SceneObject& model) {
  const Vec3 axis = model.transform().position();
  float reach = 0.0f;
  // The lambda takes itself as a parameter because it can't name itself while it is being defined;
  // this lets it walk down through the children.
  auto visit = [&](const SceneObject& o, auto& self) -> void {
    if (const auto* holder = o.GetComponent<MeshHolder>(); holder && holder->mesh && !holder->mesh->bounds().empty) {
      const Bounds& b = holder->mesh->bounds();
      const Mat4 toWorld = o.transform().localToWorldMatrix();
      // The three bits of the number pick min or max on x, y and z: corner 5 (binary 101) is max
      // x, min y, max z. The box may be rotated in the world, so the eight corners are transformed
      // one by one.
      for (int corner = 0; corner < 8; ++corner) {
        const Vec3 local((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                         (corner & 4) ? b.max.z : b.min.z);
        const Vec3 world = Vec3(toWorld * Vec4(local, 1.0f));
        // Height is left out, as turning about the vertical axis doesn't change this distance. A
        // corner 3 to the side and 4 forward reaches 5.
        reach = std::max(reach, glm::length(Vec2(world.x - axis.x, world.z - axis.z)));
      }
    }
    for (const SceneObject* child : o.children()) self(*child, self);
  };
  visit(model, visit);
  return reach;
}

// An unset label is skipped, so a scene may leave labels out.
void SetText(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->SetText(std::move(text));
}

}  // namespace

// Order matters here: the spawn point and the drone's index must be known before UpdateDrone
// builds the model, and the rating prompt comes last because it replaces the main panel that
// SetMainPanel has just shown.
void MainMenuManager::OnStart() {
  audioSource = object().GetComponent<AudioSource>();
  DisableAllPanels();
  SetMainPanel();
  droneSpawnPos = Find("Model Spawn");
  currentDrone = prefs().GetInt(keys::CurrentDrone);
  // A stored number outside the carousel (an older list, a hand-edited file) shows the first.
  if (currentDrone < 0 || currentDrone >= static_cast<std::int32_t>(Drones.size())) currentDrone = 0;
  UpdateDrone();
  ShowRatePromptOnce();
}

void MainMenuManager::OnFrame() {
  // A full-screen advert is playing over the menu: its keys and selection are the advert's.
  if (FindWithTag("Advert")) return;
  // Runs before the keys are read, so a panel opened by a key further down gets its selection on
  // the next frame.
  KeepSelectionOnTheShownPanel();
  const Input& in = input();
  // The else makes this one step a frame at most, with the previous drone winning if both are
  // pressed together.
  if (in.GetKeyDown(Key::JoystickButton(4)) || in.GetKeyDown(Key::Q)) {
    ClickedPreviousDrone();
  } else if (in.GetKeyDown(Key::JoystickButton(5)) || in.GetKeyDown(Key::E)) {
    ClickedNextDrone();
  }
  if (in.GetKeyDown(Key::Escape) || in.GetKeyDown(Key::JoystickButton(1)) || in.GetKeyDown(Key::JoystickButton(6)) ||
      in.GetKeyDown(Key::JoystickButton(7))) {
    SetMainPanel();
  }
}

// Tests the panel's own active flag. ShowOnly leaves at most one panel on, so the first match is
// the one showing.
SceneObject* MainMenuManager::ShownPanel() const {
  for (const Ref<SceneObject>* panel : {&MainPanel, &LevelPanel, &OptionsPanel, &RewardPanel, &HelpPanel,
                                        &panelGameType, &panelKeys, &panelFOV, &panelRate, &panelSticks, &panelReplays}) {
    if (SceneObject* p = panel->get(); p && p->activeSelf()) return p;
  }
  return nullptr;
}

// Leaves a good selection alone and replaces a lost one. A selection is good if it is active and,
// when a panel shows, lies under that panel; with no panel showing, being active is enough.
void MainMenuManager::KeepSelectionOnTheShownPanel() {
  EventSystem* events = EventSystem::Find(world());
  if (!events || events->alreadySelecting()) return;
  SceneObject* panel = ShownPanel();
  SceneObject* selected = events->selected();
  bool onPanel = selected && selected->activeInHierarchy();
  if (onPanel && panel) {
    bool under = false;
    // Climbs from the selected control through its parents until it meets the panel or runs out,
    // so a button nested several groups deep still counts as on the panel.
    for (const SceneObject* o = selected; o && !under; o = o->parent()) under = o == panel;
    onPanel = under;
  }
  if (onPanel) return;
  SceneObject* first = FirstButtonHelp.get();
  // The position in this array is the index into panelFirstButtons, so the order must match the
  // one given in the header: panelGameType, for example, is entry 5. A missing or empty entry
  // keeps FirstButtonHelp.
  const Ref<SceneObject>* panels[] = {&MainPanel, &LevelPanel, &OptionsPanel, &RewardPanel, &HelpPanel,
                                      &panelGameType, &panelKeys, &panelFOV, &panelRate, &panelSticks, &panelReplays};
  for (std::size_t i = 0; i < std::size(panels) && panel; ++i) {
    if (panels[i]->get() == panel && i < panelFirstButtons.size() && panelFirstButtons[i]) {
      first = panelFirstButtons[i].get();
    }
  }
  // A control that is hidden is not selected, and one already selected is not selected again.
  if (first && first->activeInHierarchy() && first != selected) events->SetSelected(first);
}

// The same eleven panels are listed in ShownPanel and KeepSelectionOnTheShownPanel. A new panel
// has to join the three lists, or it would stay on beside others or go without a selection of its
// own.
void MainMenuManager::DisableAllPanels() {
  for (const Ref<SceneObject>* panel : {&MainPanel, &LevelPanel, &OptionsPanel, &RewardPanel, &HelpPanel,
                                        &panelGameType, &panelKeys, &panelFOV, &panelRate, &panelSticks, &panelReplays}) {
    if (SceneObject* p = panel->get()) p->SetActive(false);
  }
}

// With an unset panel the others are still hidden, which leaves none showing.
void MainMenuManager::ShowOnly(SceneObject* panel) {
  DisableAllPanels();
  if (panel) panel->SetActive(true);
}

void MainMenuManager::SetMainPanel() {
  ShowOnly(MainPanel.get());
  // Redraws the hangar card shortly after the panel shows, which also brings its credits up to
  // date after a level was bought on the level panel.
  ScheduleCall("UpdateDrone", 0.1f);
  // A rebinding still waiting for its key is abandoned.
  if (KeyManager* keys = KeyManager::Instance.get()) keys->WaitingForKey = false;
}

void MainMenuManager::SetLevelPanel() {
  ShowOnly(LevelPanel.get());
  if (auto* levels = object().GetComponent<LevelManager>()) {
    // Freshly shown, nothing is loading (back from the game modes, the notice goes).
    if (SceneObject* loading = levels->loadingLabel.get()) loading->SetActive(false);
    // The drone bought a moment ago in ClickedDroneSelectButton may have lowered the credits, so
    // the level panel's own label is redrawn.
    levels->UpdateCredits();
  }
}

void MainMenuManager::SetOptionsPanel() {
  ShowOnly(OptionsPanel.get());
  // The controls are refreshed after the panel is shown, each time it opens.
  if (auto* options = object().GetComponent<OptionsManager>()) {
    options->UpdateAudioSlider();
    options->UpdateQuality();
  }
}

void MainMenuManager::SetFOVPanel() {
  ShowOnly(panelFOV.get());
  if (auto* options = object().GetComponent<OptionsManager>()) options->UpdateFOVSliders();
}

void MainMenuManager::SetGameTypePanel() { ShowOnly(panelGameType.get()); }
void MainMenuManager::SetRewardPanel() { ShowOnly(RewardPanel.get()); }
void MainMenuManager::SetHelpPanel() { ShowOnly(HelpPanel.get()); }
void MainMenuManager::SetKeysPanel() { ShowOnly(panelKeys.get()); }
void MainMenuManager::SetRatePanel() { ShowOnly(panelRate.get()); }
void MainMenuManager::SetSticksPanel() { ShowOnly(panelSticks.get()); }

void MainMenuManager::SetReplaysPanel() {
  ShowOnly(panelReplays.get());
  if (auto* replays = object().GetComponent<ReplaysPanel>()) {
    const auto* levels = object().GetComponent<LevelManager>();
    // Follows the level last browsed to on the level panel, or position 0 when the object has no
    // LevelManager.
    replays->ShowLevel(levels ? levels->CurrentLevel : 0);
  }
}

void MainMenuManager::ClickedNextDrone() {
  const SceneObject* main = MainPanel.get();
  // Q, E and the shoulder buttons reach this from whichever panel shows, so the test keeps the
  // drone from changing behind another panel.
  if (!main || !main->activeSelf() || Drones.empty()) return;
  // With four drones, 3 wraps to 0. Browsing stores nothing; the choice is saved when the select
  // button is pressed.
  currentDrone = (currentDrone + 1) % static_cast<std::int32_t>(Drones.size());
  UpdateDrone();
}

void MainMenuManager::ClickedPreviousDrone() {
  const SceneObject* main = MainPanel.get();
  if (!main || !main->activeSelf() || Drones.empty()) return;
  // The step back from 0 goes to the last entry, so 0 becomes 3 with four drones.
  currentDrone = currentDrone <= 0 ? static_cast<std::int32_t>(Drones.size()) - 1 : currentDrone - 1;
  UpdateDrone();
}

Drone MainMenuManager::DroneOnShow() const {
  // Covers an empty carousel or a stray index, so the callers have a drone to look up.
  if (currentDrone < 0 || currentDrone >= static_cast<std::int32_t>(Drones.size())) return Drone::Micro_CX;
  return Drones[static_cast<std::size_t>(currentDrone)];
}

// Rebuilds the hangar card from nothing: credits, model, texts, price and bars. With no drones
// listed it stops after clearing the old model, and a missing spawn point or a failed spawn skips
// the model but still fills in the texts.
void MainMenuManager::UpdateDrone() {
  UpdateCredits();
  // Clears by tag rather than through shownModel_, so other objects tagged "Player" in the menu
  // scene go too, such as a model placed there beforehand.
  for (SceneObject* old : world().FindAllWithTag("Player")) Destroy(old);
  shownModel_ = nullptr;
  if (Drones.empty()) return;
  const Drone drone = DroneOnShow();
  const DroneInfo info = DroneInfo::GetDroneInfo(drone);
  if (const SceneObject* spawn = droneSpawnPos.get()) {
    SceneObject* model =
        scenes().Spawn("Drones/" + info.PrefabName, spawn->transform().position(), IdentityRotation());
    if (model) {
      Transform& t = model->transform();
      // Multiplies the model's own scale instead of setting it, so drones keep their sizes
      // relative to one another.
      t.SetLocalScale(t.localScale() * kHangarScale);
      // The widest models are drawn a little smaller, so no rotor reaches past the browse arrows
      // as the turntable turns.
      const float reach = HorizontalReach(*model);
      // Measured after the enlargement, so the ratio corrects the final size: a reach of 20 gives
      // 17.5 / 20 = 0.875 and brings the model back to 17.5.
      if (reach > kHangarReach) t.SetLocalScale(t.localScale() * (kHangarReach / reach));
      const Camera* camera = services().renderer ? services().renderer->mainCamera() : nullptr;
      if (camera) {
        const Vec3 eye = camera->transform().position();
        // Aims at the camera's position but at the model's own height, so the model turns towards
        // the viewer without tilting.
        t.LookAt(Vec3(eye.x, t.position().y, eye.z));
      }
      if (auto* sound = model->GetComponent<AudioSource>()) sound->SetEnabled(false);
      shownModel_ = model;
    }
  }
  SetText(labelName, DroneDisplayName(info.DroneName));
  SetText(labelInfo, DroneFigures(info));
  SetText(labelCeiling, DroneCeiling(info));
  // Ended before the price is written, because the refusal uses the same label.
  costRefusal_.End(labelCost.get());
  // Ownership goes by the Drone's number, not by its place in the carousel.
  if (HasDrone(static_cast<std::int32_t>(drone))) {
    SetText(labelCost, "");
    SetText(labelStart, "START");
  } else {
    SetText(labelCost, UnlockPrice(info.Cost));
    SetText(labelStart, "UNLOCK");
  }
  ShowStats();
}

void MainMenuManager::ShowStats() {
  const DroneInfo info = DroneInfo::GetDroneInfo(DroneOnShow());
  const float values[] = {info.Speed, info.PitchAmount, info.YawAmount, info.RollAmount, info.MaxY};
  // Stops at the shorter of the two lists, so a card may have fewer bars than there are figures.
  for (std::size_t i = 0; i < statBars.size() && i < std::size(values); ++i) {
    Image* bar = statBars[i].get();
    if (!bar) continue;
    // A missing, zero or negative maximum becomes 1, which avoids dividing by zero. With a maximum
    // of 200, a speed of 150 fills 0.75 of the bar and 250 is held at 1.
    const float maximum = i < barMaxima.size() && barMaxima[i] > 0.0f ? barMaxima[i] : 1.0f;
    bar->fillAmount = std::clamp(values[i] / maximum, 0.0f, 1.0f);
  }
}

void MainMenuManager::UpdateCredits() { SetText(labelCredits, CreditsLine(prefs().GetInt(keys::Credits))); }

bool MainMenuManager::HasDrone(std::int32_t droneNo) const {
  // Drone 0 is owned from the start; another needs a stored 1.
  return droneNo == 0 || prefs().GetInt(keys::Composed(keys::HasDrone, droneNo)) == 1;
}

// Buys if need be and chooses in the same press, unlike a level, which takes one press to unlock
// and another to enter.
void MainMenuManager::ClickedDroneSelectButton() {
  if (Drones.empty()) return;
  const Drone drone = DroneOnShow();
  const std::int32_t number = static_cast<std::int32_t>(drone);
  PrefStore& store = prefs();
  if (!HasDrone(number)) {
    const int cost = DroneInfo::GetDroneInfo(drone).Cost;
    const std::int32_t credits = store.GetInt(keys::Credits);
    if (credits < cost) {
      PlayError();
      costRefusal_.Show(labelCost.get(), ShortOfCredits(cost, credits));
      // Returns before anything is stored, so the credits and the chosen drone stay as they were
      // and the hangar remains on show.
      return;
    }
    // The test above keeps the balance from going below zero: 500 credits and a cost of 300 leave
    // 200.
    store.SetInt(keys::Credits, credits - cost);
    store.SetInt(keys::Composed(keys::HasDrone, number), 1);
  }
  // The Drone's number is stored, yet OnStart reads it back as a carousel index. The two agree as
  // long as Drones is listed in Drone order from number 0.
  store.SetInt(keys::CurrentDrone, number);
  SetLevelPanel();
}

void MainMenuManager::ClickGameType(std::int32_t gameType) {
  // Stored before the load is requested, so the mode is already in place when the level's scene
  // starts.
  prefs().SetInt(keys::GameType, gameType);
  if (auto* levels = object().GetComponent<LevelManager>()) levels->StartGame();
}

void MainMenuManager::PlayOnce(const std::shared_ptr<AudioClip>& clip) {
  AudioSource* source = audioSource.get();
  // A missing source or clip means silence, not an error, so the sounds are optional.
  if (source && clip) source->PlayOneShot(clip);
}

void MainMenuManager::PlayButtonSelect() { PlayOnce(audioButtonSelect); }
void MainMenuManager::PlayError() { PlayOnce(audioError); }

void MainMenuManager::ShowReward() {
  // Looked up by name at each press, so a scene without the object gets a log line and the menu
  // carries on.
  if (!Find("Ad Manager")) {
    log().Write("ShowReward: there is no advert broker (\"Ad Manager\") in this build");
    return;
  }
  CallOperation(*this, "ShowReward", "Ad Manager", "ShowRewardAd", {});
}

void MainMenuManager::OpenRatingPage() {
  // An address that fails the test is logged instead of opened; either way the player returns to
  // the main panel.
  if (IsWebAddress(storeURL)) {
    application().OpenUrl(storeURL);
  } else {
    log().Warning(fmt::format("OpenRatingPage: '{}' is not a web address; not opened", storeURL));
  }
  SetMainPanel();
}

void MainMenuManager::QuitGame() { application().Quit(); }

void MainMenuManager::StartArcade() {
  // Checked first, so a missing scene leaves the player in a working menu. No game mode is stored
  // on this path.
  if (!scenes().SceneExists(arcadeScene)) {
    log().Warning(fmt::format("StartArcade: there is no scene \"{}\"; staying in the menu", arcadeScene));
    return;
  }
  scenes().RequestLoad(arcadeScene);
}

// Shows the prompt at the first menu start with five or more games counted: at 4 nothing happens,
// at 5 it appears.
void MainMenuManager::ShowRatePromptOnce() {
  PrefStore& store = prefs();
  if (store.GetInt(keys::NumGamesAll) >= 5 && store.GetInt(keys::SeenRate) == 0) {
    // Marked as seen before the panel shows, so it won't come back even if the player quits
    // without answering.
    store.SetInt(keys::SeenRate, 1);
    SetRatePanel();
  }
}

}  // namespace game
