/*
 * Fills the summary label once, on start, from two places: the game's own score on the manager and
 * the stored records in the preferences, which it only reads.
 */
#include "game/gameplay/GameOverPanel.h"

#include <fmt/format.h>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/core/SharedTypes.h"
#include "game/gameplay/GameManager.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(GameOverPanel).Setting("summaryLabel", &GameOverPanel::summaryLabel);

void GameOverPanel::OnStart() {
  SceneObject* managerObject = Find("Game Manager");
  const GameManager* manager = managerObject ? managerObject->GetComponent<GameManager>() : nullptr;
  // Without a manager the panel still shows the stored records, with a score and credits of 0.
  const std::int32_t score = manager ? manager->Score : 0;
  const PrefStore& store = prefs();
  if (Text* label = summaryLabel.get()) {
    // The credits are an integer division by 6, so a score of 100 shows 16.
    label->SetText(fmt::format("Score: {}\nBest: {}\nAverage: {}\n\nCredits earned: {}", score,
                               store.GetInt(keys::HighScore),
                               IntegerAverage(store.GetInt(keys::TotalScore), store.GetInt(keys::TotalGames)),
                               score / GameManager::CreditsModifier));
  }
}

}  // namespace game
