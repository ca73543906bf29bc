#pragma once
// What the first advertising network's rewarded-video service offers the game: one shared
// rewarded-video object for the whole program, default ad requests, loading a request for a unit
// identifier, whether a video is loaded, showing it, and the loaded / opening / reward-earned /
// closed events. Events arrive on the main thread. HeronAdManager talks to nothing else, so a
// real network library can stand behind this interface without touching the adapter.

#include <string>
#include <string_view>

#include "game/adverts/AdEvent.h"

namespace engine {
class World;
}

namespace game {

// A request for one video; the default request asks for nothing in particular.
struct HeronAdRequest {};

// What the network reports with a reward: an amount and a type, only ever logged by the game.
struct HeronReward {
  double Amount = 0.0;
  std::string Type;
};

class HeronRewardedVideo {
 public:
  virtual ~HeronRewardedVideo() = default;

  static HeronAdRequest BuildRequest() { return {}; }
  virtual void LoadAd(const HeronAdRequest& request, std::string_view adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  // Shows the loaded video; without one, nothing happens.
  virtual void Show() = 0;

  AdEvent<> OnAdLoaded;
  AdEvent<> OnAdOpening;
  AdEvent<HeronRewardedVideo&, const HeronReward&> OnUserEarnedReward;
  AdEvent<> OnAdClosed;
};

// The program's one rewarded-video object, or nullptr when the service is not there.
HeronRewardedVideo* HeronRewardedVideoInstance(engine::World& world);

}  // namespace game
