#pragma once
// Our own stand-in for the second advertising network's service. Once set up with a program
// identifier it keeps one video in stock: a load takes loadTime seconds, fails with the chance
// failureRate (the shared random source) and is then tried again, and starts afresh after each
// show. A placement is ready while a video is in stock and none is showing; the one placement it
// knows, placementName, holds a showable advert unless contentShowable is false (a promotion).
// Show results are queued and delivered by a scheduled call on the main thread. Lives on a child
// of "Ad Manager", so it survives scene loads with the broker.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/adverts/AdvertVideo.h"
#include "game/adverts/PendingEvents.h"
#include "game/adverts/KestrelAds.h"

namespace game {

class LocalKestrelService : public engine::Behaviour, public KestrelAds, private KestrelPlacementContent {
 public:
  float loadTime = 2.0f;
  float failureRate = 0.0f;
  bool skipAllowed = true;
  float videoLength = 15.0f;
  float skipAfter = 5.0f;
  std::string placementName = "rewardedVideo";
  bool contentShowable = true;

  // Bookkeeping the tests and the runner read.
  std::string gameId;  // as set up
  bool testMode = false;
  bool initialised = false;
  std::int32_t loadsFailed = 0;
  std::int32_t videosShown = 0;

  void Initialize(std::string_view gameId, bool testMode) override;
  bool IsReady(std::string_view placement) const override;
  KestrelPlacementContent* GetPlacementContent(std::string_view placement) override;

  bool showing() const { return video_.get() != nullptr; }
  AdvertVideo* video() const { return video_.get(); }

  void FinishLoad();
  void DeliverEvents();

 private:
  bool IsShowableAd() const override { return contentShowable; }
  void Show(std::function<void(KestrelShowResult)> callback) override;
  void StartLoad();
  void Queue(std::function<void()> event);
  bool loading_ = false;
  bool stocked_ = false;
  engine::Ref<AdvertVideo> video_;
  PendingEvents pending_;
};

}  // namespace game
