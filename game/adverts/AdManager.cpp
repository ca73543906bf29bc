#include "game/adverts/AdManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "game/adverts/RewardCredits.h"
#include "game/menus/MainMenuManager.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(AdManager)
    .Setting("Managers", &AdManager::Managers)
    .Setting("overrideManager", &AdManager::overrideManager)
    .Field("ActiveManager", &AdManager::ActiveManager)
    .Operation("SetActiveManager", &AdManager::SetActiveManager)
    .Operation("ShowRewardAd", &AdManager::ShowRewardAd)
    .Operation("GiveReward", &AdManager::GiveReward);

void AdManager::OnCreate() {
  // The broker kept from an earlier scene stays; this one goes.
  if (SceneObject* kept = Find("Ad Manager"); kept && kept != &object()) Destroy(&object());
  object().SurviveSceneLoads();
}

void AdManager::OnStart() { SetActiveManager(); }

void AdManager::SetActiveManager() {
  const auto count = static_cast<std::int32_t>(Managers.size());
  if (count == 0) {
    log().Error(fmt::format("AdManager on '{}': Managers is empty; no advertising network to use", object().name()));
    return;
  }
  // Drawn for every request, also when the override decides, so the random sequence does not
  // depend on the override.
  const std::int32_t drawn = random().Range(0, count);
  ActiveManager = drawn;
  if (overrideManager != -1) {
    if (overrideManager >= 0 && overrideManager < count) {
      ActiveManager = overrideManager;
    } else {
      log().Warning(fmt::format("AdManager on '{}': overrideManager {} is outside 0..{}; choosing at random",
                                object().name(), overrideManager, count - 1));
    }
  }
  log().Write("AD MANAGER IS: " + Managers[static_cast<std::size_t>(ActiveManager)]);
}

void AdManager::ShowRewardAd() {
  SetActiveManager();
  if (Managers.empty()) return;
  const std::string& name = Managers[static_cast<std::size_t>(ActiveManager)];
  SceneObject* adapter = Find(name);
  if (!adapter) {
    log().Warning(
        fmt::format("AdManager on '{}': no adapter object '{}'; the request goes nowhere", object().name(), name));
    return;
  }
  adapter->SendMessage("ShowRewardAd");
}

void AdManager::GiveReward() {
  AddRewardCredits(prefs());
  // Rewards are asked for from the menu; should it be gone meanwhile, the credits still count.
  SceneObject* menuObject = Find("Main Menu Manager");
  auto* menu = menuObject ? menuObject->GetComponent<MainMenuManager>() : nullptr;
  if (!menu) return;
  menu->SetMainPanel();
  menu->UpdateCredits();
}

}  // namespace game
