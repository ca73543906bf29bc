/*
 * Carries one reward request from the press to the payout. Creation picks the identifier that
 * OnStart passes to the service. A request then starts a sequence that asks the service each
 * frame, shows the placement's content and has the result sent to the callback handler, which
 * passes a finished video on to the broker on the parent object. The running sequence itself is
 * the only record that a request is waiting.
 */
#include "game/adverts/KestrelAdManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/adverts/AdManager.h"

namespace game {

using namespace engine;

REGISTER_ENUM(AppStore, {"ANDROID", AppStore::ANDROID}, {"IOS", AppStore::IOS}, {"EDITOR", AppStore::EDITOR});

REGISTER_BEHAVIOUR(KestrelAdManager)
    .Setting("gameId_IOS", &KestrelAdManager::gameId_IOS)
    .Setting("gameId_Android", &KestrelAdManager::gameId_Android)
    .Setting("placement_reward", &KestrelAdManager::placement_reward)
    .Setting("appStore", &KestrelAdManager::appStore)
    .Setting("testMode", &KestrelAdManager::testMode)
    .Field("gameId", &KestrelAdManager::gameId)
    .Operation("ShowRewardAd", &KestrelAdManager::ShowRewardAd)
    .Operation("GiveReward", &KestrelAdManager::GiveReward)
    .Sequence("ShowSequence", &KestrelAdManager::ShowSequence);

void KestrelAdManager::OnCreate() {
  // Find may return this very object, so the comparison keeps a sole manager from destroying
  // itself.
  if (SceneObject* kept = Find("Kestrel Ad Manager"); kept && kept != &object()) Destroy(&object());
  // Only ANDROID is tested for, so EDITOR uses the iOS identifier too.
  gameId = appStore == AppStore::ANDROID ? gameId_Android : gameId_IOS;
  // A child survives with the broker it belongs to; only a root is marked itself.
  if (!object().parent()) object().SurviveSceneLoads();
}

void KestrelAdManager::OnStart() {
  // An object under a root already marked for destruction must not set up the service.
  if (object().root().destroyPending()) return;
  if (KestrelAds* service = KestrelAdsInstance(world())) {
    service->Initialize(gameId, testMode);
  } else {
    log().Error(fmt::format("KestrelAdManager on '{}': no advertising service", object().name()));
  }
}

void KestrelAdManager::ShowRewardAd() {
  // One request waits at a time, however often the player asks.
  if (!IsSequenceRunning("ShowSequence")) StartSequence("ShowSequence");
}

Sequence KestrelAdManager::ShowSequence() {
  const std::string placement = placement_reward;
  for (;;) {
    KestrelAds* service = KestrelAdsInstance(world());
    // The service is looked up anew each frame, so one that appears during the wait is still
    // picked up.
    if (service && service->IsReady(placement)) break;
    if (!Find("Main Menu Manager")) co_return;  // the menu that asked has gone: the request with it
    co_await NextFrame();
  }
  KestrelPlacementContent* content = KestrelAdsInstance(world())->GetPlacementContent(placement);
  if (!content || !content->IsShowableAd()) co_return;
  // The video can outlast this component, so the callback holds a Ref and does nothing once the
  // adapter is gone.
  content->Show([self = Ref<KestrelAdManager>(this)](KestrelShowResult result) {
    if (KestrelAdManager* adapter = self.get()) adapter->AdCallbackHandler(result);
  });
}

void KestrelAdManager::AdCallbackHandler(KestrelShowResult result) {
  switch (result) {
    case KestrelShowResult::Finished:
      log().Write("Reward finished");
      GiveReward();
      break;
    case KestrelShowResult::Failed:
      log().Write("Reward failed");
      break;
    case KestrelShowResult::Skipped:
      break;
  }
}

void KestrelAdManager::GiveReward() {
  if (SceneObject* parent = object().parent()) {
    if (auto* broker = parent->GetComponent<AdManager>()) broker->GiveReward();
  }
}

}  // namespace game
