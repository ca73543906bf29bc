/*
 * Keeps one video in stock behind the second network's interface and plays it on demand.
 * Initialize starts the first load, FinishLoad either fills the stock or starts over, and the end
 * of a video starts the next load. The flags loading_ and stocked_ guard StartLoad, so loads don't
 * overlap and a full stock is not loaded again. The same object also serves as the placement's
 * content, and results reach the caller through the queue, not from inside Show.
 */
#include "game/adverts/LocalKestrelService.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/adverts/LocalVideoSettings.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(LocalKestrelService)
    .Setting("loadTime", &LocalKestrelService::loadTime)
    .Setting("failureRate", &LocalKestrelService::failureRate)
    .Setting("skipAllowed", &LocalKestrelService::skipAllowed)
    .Setting("videoLength", &LocalKestrelService::videoLength)
    .Setting("skipAfter", &LocalKestrelService::skipAfter)
    .Setting("placementName", &LocalKestrelService::placementName)
    .Setting("contentShowable", &LocalKestrelService::contentShowable)
    .Field("gameId", &LocalKestrelService::gameId)
    .Field("testMode", &LocalKestrelService::testMode)
    .Field("initialised", &LocalKestrelService::initialised)
    .Field("loadsFailed", &LocalKestrelService::loadsFailed)
    .Field("videosShown", &LocalKestrelService::videosShown)
    .Operation("FinishLoad", &LocalKestrelService::FinishLoad)
    .Operation("DeliverEvents", &LocalKestrelService::DeliverEvents);

KestrelAds* KestrelAdsInstance(World& world) {
  for (SceneObject* object : world.objects()) {
    if (auto* service = object->GetComponent<LocalKestrelService>(); service && !object->destroyPending())
      return service;
  }
  return nullptr;
}

void LocalKestrelService::Initialize(std::string_view id, bool test) {
  // The first accepted identifier and test flag stay in force. A refused empty identifier leaves
  // initialised false, so a later call can still set the service up.
  if (initialised) return;  // set up once per program
  if (id.empty()) {
    log().Error(fmt::format("LocalKestrelService on '{}': no program identifier; not set up", object().name()));
    return;
  }
  gameId = std::string(id);
  testMode = test;
  // Must be set before StartLoad, which returns at once while the service is not set up.
  initialised = true;
  StartLoad();
}

void LocalKestrelService::StartLoad() {
  if (!initialised || loading_ || stocked_) return;
  const std::string problem = CheckVideoSettings({loadTime, failureRate, skipAllowed, videoLength, skipAfter});
  if (!problem.empty()) {
    ++loadsFailed;
    log().Error(fmt::format("LocalKestrelService on '{}': {}; no video loaded", object().name(), problem));
    return;
  }
  loading_ = true;
  ScheduleCall("FinishLoad", loadTime);
}

void LocalKestrelService::FinishLoad() {
  if (!loading_) return;
  // Cleared before the draw, because the StartLoad below does nothing while a load is marked as
  // under way.
  loading_ = false;
  if (failureRate > 0.0f && random().Value() < failureRate) {
    ++loadsFailed;
    StartLoad();  // the service keeps trying on its own
    return;
  }
  stocked_ = true;
}

// The placement's name plays no part here; GetPlacementContent is what turns an unknown one away,
// with nullptr.
bool LocalKestrelService::IsReady(std::string_view) const { return initialised && stocked_ && !showing(); }

KestrelPlacementContent* LocalKestrelService::GetPlacementContent(std::string_view placement) {
  if (!initialised || placement != placementName) return nullptr;
  // The service is its own content through private inheritance, so the pointer lives as long as
  // the service and the caller must not delete it.
  return this;
}

void LocalKestrelService::Show(std::function<void(KestrelShowResult)> callback) {
  // Calling an empty std::function throws, so a missing callback is replaced by one that does
  // nothing.
  if (!callback) callback = [](KestrelShowResult) {};
  if (!stocked_ || showing() || !contentShowable) {
    // Queued although the answer is already known, so Show returns before its callback runs, as it
    // does after a real video.
    Queue([callback] { callback(KestrelShowResult::Failed); });
    return;
  }
  // Settings changed since the load are checked again: no video may run on bad ones.
  if (const std::string problem = CheckVideoSettings({loadTime, failureRate, skipAllowed, videoLength, skipAfter});
      !problem.empty()) {
    log().Error(fmt::format("LocalKestrelService on '{}': {}; no video shown", object().name(), problem));
    Queue([callback] { callback(KestrelShowResult::Failed); });
    return;
  }
  AdvertVideo* video = PlayAdvertVideo(
      *this, videoLength, skipAfter, skipAllowed, [self = Ref<LocalKestrelService>(this), callback](VideoEnd how) {
        LocalKestrelService* service = self.get();
        if (!service) return;
        service->video_ = nullptr;
        // The stock was emptied when this video opened, so the guard in StartLoad lets the next
        // load begin.
        service->StartLoad();
        // An ending that is neither watched nor skipped counts as Failed.
        const KestrelShowResult result = how == VideoEnd::Watched   ? KestrelShowResult::Finished
                                         : how == VideoEnd::Skipped ? KestrelShowResult::Skipped
                                                                    : KestrelShowResult::Failed;
        service->Queue([callback, result] { callback(result); });
      });
  if (!video) {
    Queue([callback] { callback(KestrelShowResult::Failed); });
    return;
  }
  // The stock is used up only once a video has opened; when opening fails above, the placement
  // stays ready.
  stocked_ = false;
  video_ = video;
  ++videosShown;
}

void LocalKestrelService::Queue(std::function<void()> event) {
  pending_.Add(std::move(event));
  if (!IsScheduled("DeliverEvents")) ScheduleCall("DeliverEvents", 0.0f);
}

void LocalKestrelService::DeliverEvents() {
  pending_.Deliver();
  // Events that callbacks added during the delivery are still waiting, so another call is
  // scheduled for them.
  if (!pending_.empty() && !IsScheduled("DeliverEvents")) ScheduleCall("DeliverEvents", 0.0f);
}

}  // namespace game
