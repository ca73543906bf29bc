#pragma once
// The second advertising network's adapter, a child of "Ad Manager" named "Kestrel Ad Manager".
// It sets the network's service up with the program's identifier for this store build, and for
// each request waits frame by frame until the reward placement is ready, then shows its content
// when that is a showable advert. Only a video watched to the end earns the broker's reward; a
// failed one is logged, a skipped one is not.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "game/adverts/KestrelAds.h"

namespace game {

enum class AppStore : std::int32_t { ANDROID = 0, IOS = 1, EDITOR = 2 };

class KestrelAdManager : public engine::Behaviour {
 public:
  std::string gameId_IOS = "000";
  std::string gameId_Android = "000";
  std::string placement_reward;
  AppStore appStore = AppStore::ANDROID;
  bool testMode = true;
  std::string gameId;  // the identifier in use, chosen at creation

  void OnCreate() override;
  void OnStart() override;

  void ShowRewardAd();
  void AdCallbackHandler(KestrelShowResult result);
  void GiveReward();
  // The wait for the placement, and the show.
  engine::Sequence ShowSequence();
};

}  // namespace game
