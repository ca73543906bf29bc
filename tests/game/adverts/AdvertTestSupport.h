#pragma once
// The menu scene with its advert broker in a test: the services made quick and reliable unless
// a test says otherwise, requests made as the reward control makes them, and the log read line
// by line.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game/adverts/AdManager.h"
#include "game/adverts/HeronAdManager.h"
#include "game/adverts/KestrelAdManager.h"
#include "game/adverts/LocalHeronService.h"
#include "game/adverts/LocalKestrelService.h"
#include "tests/game/support/GameTestSupport.h"

namespace game::test {

class AdvertTest : public ::testing::Test {
 protected:
  // Loads the menu and runs its first frame; the services load in `loadTime`, never fail, and
  // play videos of `videoLength` seconds that may be skipped after one second.
  void Open(float loadTime = 0.1f, float videoLength = 2.0f);

  AdManager& broker() { return world.Get<AdManager>("Ad Manager"); }
  HeronAdManager& heron() { return world.Get<HeronAdManager>("Heron Ad Manager"); }
  KestrelAdManager& kestrel() { return world.Get<KestrelAdManager>("Kestrel Ad Manager"); }
  LocalHeronService& heronService() { return world.Get<LocalHeronService>("Heron Service"); }
  LocalKestrelService& kestrelService() { return world.Get<LocalKestrelService>("Kestrel Service"); }

  // Presses the reward panel's WATCH control (the menu's ShowReward), on the reward panel.
  void PressWatch();
  // Runs until the video showing now has ended, or `limit` seconds.
  void WatchToTheEnd(double limit = 40.0);
  bool VideoShowing();

  // The log lines since `from` (an index into the log), or all of them.
  std::vector<std::string> LogSince(std::size_t from = 0) const;
  std::size_t LogMark() const { return world.logLines().size(); }
  // How many log lines are exactly `line`.
  int Count(std::string_view line, std::size_t from = 0) const;
  std::int32_t Credits();

  GameWorld world;
};

}  // namespace game::test
