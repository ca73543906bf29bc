/*
 * Reads the credits from the store for each display instead of keeping a count of its own, and
 * looks the label up anew each time.
 */
#include "game/adverts/RewardManager.h"

#include <fmt/format.h>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/adverts/RewardCredits.h"
#include "game/core/SaveKeys.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(RewardManager).Operation("GiveReward", &RewardManager::GiveReward);

namespace {
constexpr const char* kLabel = "Label Credits";
}

// Returns nullptr when no object matches or the match has no Text; Show then does nothing.
Text* RewardManager::Label() const {
  SceneObject* label = object().FindChild(kLabel);
  if (!label) {
    for (SceneObject* child : object().children()) {
      if ((label = child->FindChild(kLabel))) break;
    }
  }
  if (!label) label = Find(kLabel);
  return label ? label->GetComponent<Text>() : nullptr;
}

void RewardManager::Show(int credits) {
  if (Text* label = Label()) label->SetText(fmt::format("x {}", credits));
}

void RewardManager::OnStart() { Show(prefs().GetInt(keys::Credits)); }

void RewardManager::OnEnable() {
  // Before the start this is skipped, as OnStart makes the first display.
  if (started()) Show(prefs().GetInt(keys::Credits));
}

// The grant is saved before the label is looked up, so it counts even with no label.
void RewardManager::GiveReward() { Show(AddRewardCredits(prefs())); }

}  // namespace game
