#pragma once
// The first advertising network's adapter, a child of "Ad Manager". It keeps a video loading
// for the unit rewardID on the network's one shared rewarded-video object, with exactly one set
// of event handlers on it. Asked to show while nothing is loaded, it asks for a fresh load and
// tries again every 0.5 s until a video plays. A video watched to the end earns the broker's
// reward, whatever amount the network reports.

#include <string>

#include "engine/core/Component.h"

namespace game {

class HeronRewardedVideo;
struct HeronReward;

class HeronAdManager : public engine::Behaviour {
 public:
  std::string rewardID;
  HeronRewardedVideo* rewardAd = nullptr;  // the service's shared object, from the first load on

  void OnStart() override;
  void OnDestroy() override;

  void RequestReward();
  void ShowRewardAd();
  void SubscribeRewardAdEvents(bool subscribe);
  void HandleUserEarnedReward(HeronRewardedVideo& sender, const HeronReward& reward);

 private:
  bool subscribed_ = false;
  int loaded_ = 0, opening_ = 0, earned_ = 0, closed_ = 0;
};

}  // namespace game
