/*
 * Plays the part of a rewarded-video network with three states: Empty, Loading and Loaded, then
 * Empty again as the video starts. LoadAd schedules FinishLoad, Show uses up the loaded video, and
 * Ended turns its outcome into events. Each event goes through Queue and DeliverEvents, so
 * handlers don't run inside the call that caused them. A failed load raises no event, so a caller
 * has to ask IsLoaded and load again.
 */
#include "game/adverts/LocalHeronService.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/adverts/AdvertVideo.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(LocalHeronService)
    .Setting("loadTime", &LocalHeronService::loadTime)
    .Setting("failureRate", &LocalHeronService::failureRate)
    .Setting("skipAllowed", &LocalHeronService::skipAllowed)
    .Setting("videoLength", &LocalHeronService::videoLength)
    .Setting("skipAfter", &LocalHeronService::skipAfter)
    .Setting("rewardAmount", &LocalHeronService::rewardAmount)
    .Setting("rewardType", &LocalHeronService::rewardType)
    .Field("loadRequests", &LocalHeronService::loadRequests)
    .Field("loadsFailed", &LocalHeronService::loadsFailed)
    .Field("videosShown", &LocalHeronService::videosShown)
    .Operation("FinishLoad", &LocalHeronService::FinishLoad)
    .Operation("DeliverEvents", &LocalHeronService::DeliverEvents);

HeronRewardedVideo* HeronRewardedVideoInstance(World& world) {
  for (SceneObject* object : world.objects()) {
    if (auto* service = object->GetComponent<LocalHeronService>(); service && !object->destroyPending()) return service;
  }
  return nullptr;
}

// Takes the largest of the four counts: one full set of handlers gives 1, and a second handler on
// just one event already gives 2.
std::int32_t LocalHeronService::handlerSets() const {
  return static_cast<std::int32_t>(
      std::max({OnAdLoaded.count(), OnAdOpening.count(), OnUserEarnedReward.count(), OnAdClosed.count()}));
}

void LocalHeronService::LoadAd(const HeronAdRequest&, std::string_view adUnitId) {
  // Counted before the early returns, so requests that are refused or served by an earlier load
  // are included.
  ++loadRequests;
  if (state_ != State::Empty) return;  // the load under way, or the video waiting, serves this one too
  const std::string problem = CheckVideoSettings({loadTime, failureRate, skipAllowed, videoLength, skipAfter});
  if (!problem.empty() || adUnitId.empty()) {
    ++loadsFailed;
    log().Error(fmt::format("LocalHeronService on '{}': {}; no video loaded", object().name(),
                            problem.empty() ? std::string("no ad unit to load") : problem));
    return;
  }
  state_ = State::Loading;
  ScheduleCall("FinishLoad", loadTime);
}

void LocalHeronService::FinishLoad() {
  if (state_ != State::Loading) return;
  // The zero test comes first, so a rate of 0 draws nothing from the shared random source. With a
  // rate of 0.25, a draw of 0.1 fails and one of 0.6 loads.
  if (failureRate > 0.0f && random().Value() < failureRate) {
    state_ = State::Empty;
    ++loadsFailed;
    return;
  }
  state_ = State::Loaded;
  Queue([this] { OnAdLoaded.Raise(); });
}

void LocalHeronService::Show() {
  // The state went back to Empty when the last video started, so a new one can be Loaded while
  // that still plays; showing() keeps the two from overlapping.
  if (state_ != State::Loaded || showing()) return;
  // Settings changed since the load are checked again: no video may run on bad ones.
  if (const std::string problem = CheckVideoSettings({loadTime, failureRate, skipAllowed, videoLength, skipAfter});
      !problem.empty()) {
    log().Error(fmt::format("LocalHeronService on '{}': {}; no video shown", object().name(), problem));
    return;
  }
  AdvertVideo* video =
      PlayAdvertVideo(*this, videoLength, skipAfter, skipAllowed, [self = Ref<LocalHeronService>(this)](VideoEnd how) {
        if (LocalHeronService* service = self.get()) service->Ended(how);
      });
  // The state is still Loaded here, so a video that could not be opened stays available for
  // another Show.
  if (!video) return;
  state_ = State::Empty;  // a video plays once
  video_ = video;
  ++videosShown;
  Queue([this] { OnAdOpening.Raise(); });
}

void LocalHeronService::Ended(VideoEnd how) {
  video_ = nullptr;
  if (how == VideoEnd::Watched) {
    // The reward is copied into the event, so a settings change before delivery does not alter it.
    // It is queued ahead of the close, and handlers hear of them in that order.
    const HeronReward reward{rewardAmount, rewardType};
    Queue([this, reward] { OnUserEarnedReward.Raise(*this, reward); });
  }
  Queue([this] { OnAdClosed.Raise(); });
}

void LocalHeronService::Queue(std::function<void()> event) {
  pending_.Add(std::move(event));
  if (!IsScheduled("DeliverEvents")) ScheduleCall("DeliverEvents", 0.0f);
}

void LocalHeronService::DeliverEvents() {
  pending_.Deliver();
  // Handlers may add events that Deliver leaves waiting; checking again here makes sure a call is
  // scheduled for them.
  if (!pending_.empty() && !IsScheduled("DeliverEvents")) ScheduleCall("DeliverEvents", 0.0f);
}

}  // namespace game
