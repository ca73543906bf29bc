/*
 * Runs the level carousel: CurrentLevel picks an entry of Levels, and UpdateLevel redraws the
 * name, picture, padlock and button caption from that index and the stored unlocks. Browsing
 * changes the index and redraws; SelectLevel either opens the game mode panel, buys the level or
 * shows a refusal. Credits and unlocks live in the preference store, shared with the hangar's
 * purchases, so the labels are redrawn after a change. StartGame comes last, once the main menu
 * has stored the chosen mode.
 */
#include "game/menus/LevelManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/MenuText.h"

namespace game {

using namespace engine;

// The name "UpdateLevel" is also the string SelectLevel gives to ScheduleCall, so the two must
// change together.
REGISTER_BEHAVIOUR(LevelManager)
    .Setting("Levels", &LevelManager::Levels)
    .Setting("LevelSprites", &LevelManager::LevelSprites)
    .Setting("CurrentLevel", &LevelManager::CurrentLevel)
    .Setting("levelLabel", &LevelManager::levelLabel)
    .Setting("levelImage", &LevelManager::levelImage)
    .Setting("loadingLabel", &LevelManager::loadingLabel)
    .Setting("labelLevelSelect", &LevelManager::labelLevelSelect)
    .Setting("iconPadlock", &LevelManager::iconPadlock)
    .Setting("labelCredits", &LevelManager::labelCredits)
    .Operation("ClickedNextLevel", &LevelManager::ClickedNextLevel)
    .Operation("ClickedPreviousLevel", &LevelManager::ClickedPreviousLevel)
    .Operation("UpdateLevel", &LevelManager::UpdateLevel)
    .Operation("UpdateCredits", &LevelManager::UpdateCredits)
    .Operation("SelectLevel", &LevelManager::SelectLevel)
    .Operation("StartGame", &LevelManager::StartGame)
    .Operation("UnlockLevel", &LevelManager::UnlockLevel);

void LevelManager::OnStart() {
  UpdateLevel();
  UpdateCredits();
}

void LevelManager::ClickedNextLevel() {
  if (Levels.empty()) return;
  // Wraps past the end: with five levels, 4 goes to (4 + 1) % 5 = 0.
  CurrentLevel = (CurrentLevel + 1) % static_cast<std::int32_t>(Levels.size());
  UpdateLevel();
}

void LevelManager::ClickedPreviousLevel() {
  if (Levels.empty()) return;
  CurrentLevel = CurrentLevel <= 0 ? static_cast<std::int32_t>(Levels.size()) - 1 : CurrentLevel - 1;
  UpdateLevel();
}

void LevelManager::UpdateLevel() {
  // An index outside Levels, as with an empty list, leaves the labels as they are.
  if (CurrentLevel < 0 || CurrentLevel >= static_cast<std::int32_t>(Levels.size())) return;
  const auto index = static_cast<std::size_t>(CurrentLevel);
  if (Text* label = levelLabel.get()) label->SetText(std::string(LevelName(Levels[index])));
  if (Image* image = levelImage.get(); image && index < LevelSprites.size()) image->texture = LevelSprites[index];
  const bool unlocked = IsLevelUnlocked(CurrentLevel);
  if (SceneObject* padlock = iconPadlock.get()) padlock->SetActive(!unlocked);
  // A refusal still on the button is ended before the usual caption is written, since both use the
  // same label.
  selectRefusal_.End(labelLevelSelect.get());
  if (Text* caption = labelLevelSelect.get()) caption->SetText(LevelSelectCaption(unlocked, kLevelCost));
}

void LevelManager::UpdateCredits() {
  if (Text* label = labelCredits.get()) label->SetText(LevelCreditsLine(prefs().GetInt(keys::Credits)));
}

void LevelManager::SelectLevel() {
  auto* menu = object().GetComponent<MainMenuManager>();
  if (IsLevelUnlocked(CurrentLevel)) {
    if (SceneObject* loading = loadingLabel.get()) loading->SetActive(true);
    if (menu) {
      menu->SetGameTypePanel();
      menu->PlayButtonSelect();
    }
  } else if (CanAffordLevel(CurrentLevel)) {
    // Buying only unlocks: the level panel stays, and a second press takes the first branch and
    // goes on to the game modes.
    UnlockLevel(CurrentLevel);
    if (menu) menu->PlayButtonSelect();
  } else {
    if (menu) menu->PlayError();
    selectRefusal_.Show(labelLevelSelect.get(), ShortOfCreditsCaption(kLevelCost, prefs().GetInt(keys::Credits)));
    // The usual caption comes back after a moment, or at once when the player browses on.
    ScheduleCall("UpdateLevel", kRefusalSeconds);
  }
}

void LevelManager::StartGame() {
  if (CurrentLevel < 0 || CurrentLevel >= static_cast<std::int32_t>(Levels.size())) return;
  const std::string_view scene = LevelName(Levels[static_cast<std::size_t>(CurrentLevel)]);
  // The level's name doubles as its scene's name, so a level without a scene is logged and the
  // menu stays.
  if (!scenes().SceneExists(scene)) {
    log().Error(fmt::format("StartGame: there is no scene \"{}\"", scene));
    return;
  }
  scenes().RequestLoad(scene);
}

bool LevelManager::IsLevelUnlocked(std::int32_t level) const {
  // Position 0 needs no stored unlock, so a new player has a level to start with.
  return level == 0 || prefs().GetInt(keys::Composed(keys::LevelUnlocked, level)) == 1;
}

std::int32_t LevelManager::GetLevelCost(std::int32_t) const { return kLevelCost; }

bool LevelManager::CanAffordLevel(std::int32_t) const { return prefs().GetInt(keys::Credits) >= kLevelCost; }

void LevelManager::UnlockLevel(std::int32_t level) {
  PrefStore& store = prefs();
  const std::int32_t credits = store.GetInt(keys::Credits);
  // Checked again here because the operation can be called without SelectLevel. At 130 credits the
  // purchase leaves 30; at 99 nothing is written.
  if (credits < kLevelCost) return;
  store.SetInt(keys::Credits, credits - kLevelCost);
  store.SetInt(keys::Composed(keys::LevelUnlocked, level), 1);
  UpdateCredits();
  UpdateLevel();
}

}  // namespace game
