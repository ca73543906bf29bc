#pragma once
// What the second advertising network's service offers the game: setting it up with the
// program's identifier and a test flag, whether a placement is ready, a placement's content,
// whether that content is a showable advert, and showing it with a callback that receives
// finished, skipped or failed. Callbacks arrive on the main thread. KestrelAdManager talks to
// nothing else, so a real network library can stand behind this interface later.

#include <functional>
#include <string_view>

namespace engine {
class World;
}

namespace game {

enum class KestrelShowResult { Finished, Skipped, Failed };

class KestrelPlacementContent {
 public:
  virtual ~KestrelPlacementContent() = default;
  virtual bool IsShowableAd() const = 0;
  // The callback is called once, when the shown video ends (or at once, failed, when nothing can
  // be shown).
  virtual void Show(std::function<void(KestrelShowResult)> callback) = 0;
};

class KestrelAds {
 public:
  virtual ~KestrelAds() = default;
  virtual void Initialize(std::string_view gameId, bool testMode) = 0;
  virtual bool IsReady(std::string_view placement) const = 0;
  // The content of a placement, or nullptr when the service has no such placement. Owned by the
  // service; valid until the next call.
  virtual KestrelPlacementContent* GetPlacementContent(std::string_view placement) = 0;
};

// The program's service, or nullptr when it is not there.
KestrelAds* KestrelAdsInstance(engine::World& world);

}  // namespace game
