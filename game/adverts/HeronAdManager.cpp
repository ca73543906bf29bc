#include "game/adverts/HeronAdManager.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/adverts/AdManager.h"
#include "game/adverts/HeronRewardedVideo.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(HeronAdManager)
    .Setting("rewardID", &HeronAdManager::rewardID)
    .Operation("RequestReward", &HeronAdManager::RequestReward)
    .Operation("ShowRewardAd", &HeronAdManager::ShowRewardAd)
    .Operation("SubscribeRewardAdEvents", &HeronAdManager::SubscribeRewardAdEvents);

namespace {
constexpr float kRetrySeconds = 0.5f;

// An amount as a plain decimal number: whole amounts without a fraction or an exponent.
std::string Decimal(double amount) {
  if (std::isfinite(amount) && amount == std::floor(amount) && std::abs(amount) < 1e15) {
    return fmt::format("{:.0f}", amount);
  }
  return fmt::format("{}", amount);
}
}  // namespace

void HeronAdManager::OnStart() {
  // A broker that is removing itself (the one from an earlier scene stays) asks for nothing.
  if (object().root().destroyPending()) return;
  RequestReward();
}

void HeronAdManager::OnDestroy() {
  // The shared object outlives this adapter: no handler of ours may stay on it.
  if (rewardAd && rewardAd == HeronRewardedVideoInstance(world())) SubscribeRewardAdEvents(false);
  rewardAd = nullptr;
}

void HeronAdManager::RequestReward() {
  if (rewardAd) SubscribeRewardAdEvents(false);
  rewardAd = HeronRewardedVideoInstance(world());
  if (!rewardAd) {
    log().Error(fmt::format("HeronAdManager on '{}': no rewarded-video service", object().name()));
    return;
  }
  rewardAd->LoadAd(HeronRewardedVideo::BuildRequest(), rewardID);
  SubscribeRewardAdEvents(true);
}

void HeronAdManager::ShowRewardAd() {
  // One attempt at a time, however often the player asks.
  CancelScheduled("ShowRewardAd");
  if (!Find("Main Menu Manager")) return;  // the menu that asked has gone: the request with it
  if (rewardAd && rewardAd->IsLoaded()) {
    rewardAd->Show();
    RequestReward();
    return;
  }
  log().Write("ERROR: Reward not loaded");
  RequestReward();
  ScheduleCall("ShowRewardAd", kRetrySeconds);
}

void HeronAdManager::SubscribeRewardAdEvents(bool subscribe) {
  if (!rewardAd || subscribe == subscribed_) return;
  subscribed_ = subscribe;
  if (!subscribe) {
    rewardAd->OnAdLoaded.Remove(loaded_);
    rewardAd->OnAdOpening.Remove(opening_);
    rewardAd->OnUserEarnedReward.Remove(earned_);
    rewardAd->OnAdClosed.Remove(closed_);
    return;
  }
  loaded_ = rewardAd->OnAdLoaded.Add([this] { log().Write("HandleRewardedAdLoaded event received"); });
  opening_ = rewardAd->OnAdOpening.Add([this] { log().Write("HandleRewardedAdOpening event received"); });
  earned_ = rewardAd->OnUserEarnedReward.Add(
      [this](HeronRewardedVideo& sender, const HeronReward& reward) { HandleUserEarnedReward(sender, reward); });
  closed_ = rewardAd->OnAdClosed.Add([this] { log().Write("HandleRewardedAdClosed event received"); });
}

void HeronAdManager::HandleUserEarnedReward(HeronRewardedVideo&, const HeronReward& reward) {
  log().Write(fmt::format("HandleRewardedAdRewarded event received for {} {}", Decimal(reward.Amount), reward.Type));
  if (SceneObject* parent = object().parent()) {
    if (auto* broker = parent->GetComponent<AdManager>()) broker->GiveReward();
  }
  RequestReward();
}

}  // namespace game
