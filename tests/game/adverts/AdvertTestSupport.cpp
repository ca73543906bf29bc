/*
 * Opens the main menu with both advert services set to known values, then plays a video through
 * the menu's own button. Open has to come first, since the other steps look up objects of the
 * loaded menu. Results are read back from the log and the stored credits.
 */
#include "tests/game/adverts/AdvertTestSupport.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "game/core/SaveKeys.h"
#include "game/menus/MainMenuManager.h"

namespace game::test {

void AdvertTest::Open(float loadTime, float videoLength) {
  world.Load("Main Menu");
  LocalHeronService& h = heronService();
  LocalKestrelService& k = kestrelService();
  h.loadTime = k.loadTime = loadTime;
  h.failureRate = k.failureRate = 0.0f;
  h.videoLength = k.videoLength = videoLength;
  h.skipAfter = k.skipAfter = 1.0f;
  world.Frame();
}

void AdvertTest::PressWatch() {
  auto& menu = world.Get<MainMenuManager>("Main Menu Manager");
  if (!world.Object("Reward Panel").activeSelf()) menu.SetRewardPanel();
  world.Get<engine::Button>("Button Watch").Click();
}

bool AdvertTest::VideoShowing() { return world.engine().world().Find("Advert Video") != nullptr; }

void AdvertTest::WatchToTheEnd(double limit) {
  // Each wait has the full limit to itself: a limit of 10 allows 600 frames for the video to
  // appear and 600 for it to go. Running out is not reported, so callers check the outcome.
  for (int frame = 0; frame < static_cast<int>(limit * 60.0) && !VideoShowing(); ++frame) world.Frame();
  for (int frame = 0; frame < static_cast<int>(limit * 60.0) && VideoShowing(); ++frame) world.Frame();
  world.Frames(3);  // the service's events are delivered after the video has gone
}

std::vector<std::string> AdvertTest::LogSince(std::size_t from) const {
  const auto& lines = world.logLines();
  // A mark past the end is clamped and gives an empty list.
  return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end()};
}

int AdvertTest::Count(std::string_view line, std::size_t from) const {
  int count = 0;
  for (const std::string& l : LogSince(from)) count += l == line ? 1 : 0;
  return count;
}

std::int32_t AdvertTest::Credits() { return world.prefs().GetInt(keys::Credits); }

}  // namespace game::test
