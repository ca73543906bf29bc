#pragma once
// Our own stand-in for the first advertising network's rewarded-video service (no network can
// be reached, and a player's copy works offline). It is the program's one rewarded-video object:
// a load takes loadTime seconds and fails with the chance failureRate (the shared random
// source); a further load while one is under way or a video is waiting is served by that one;
// showing plays our own video panel. Events are queued and delivered by a scheduled call, so
// they always arrive on the main thread between frames' work, as a network library's would be
// brought there. Lives on a child of "Ad Manager", so it survives scene loads with the broker.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/adverts/AdvertVideo.h"
#include "game/adverts/PendingEvents.h"
#include "game/adverts/HeronRewardedVideo.h"
#include "game/adverts/LocalVideoSettings.h"

namespace game {

class LocalHeronService : public engine::Behaviour, public HeronRewardedVideo {
 public:
  float loadTime = 2.0f;
  float failureRate = 0.0f;
  bool skipAllowed = true;
  float videoLength = 15.0f;
  float skipAfter = 5.0f;
  double rewardAmount = 10.0;  // what the service reports with a reward
  std::string rewardType = "credits";

  // Bookkeeping the tests and the runner read.
  std::int32_t loadRequests = 0;
  std::int32_t loadsFailed = 0;
  std::int32_t videosShown = 0;

  void LoadAd(const HeronAdRequest& request, std::string_view adUnitId) override;
  bool IsLoaded() const override { return state_ == State::Loaded; }
  void Show() override;

  bool showing() const { return video_.get() != nullptr; }
  AdvertVideo* video() const { return video_.get(); }
  std::int32_t handlerSets() const;

  void FinishLoad();
  void DeliverEvents();

 private:
  enum class State { Empty, Loading, Loaded };
  void Queue(std::function<void()> event);
  void Ended(VideoEnd how);
  State state_ = State::Empty;
  engine::Ref<AdvertVideo> video_;
  PendingEvents pending_;
};

}  // namespace game
