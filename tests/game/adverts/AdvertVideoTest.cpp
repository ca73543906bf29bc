// The video panel of our own services: its countdown and progress, the skip control appearing
// after its time only when skipping is allowed, the keys the menu leaves alone while it plays,
// the reward panel's line while a video is being found,
// and settings out of range refused with a message that names them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/input/KeyCodes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/adverts/AdvertVideo.h"
#include "game/menus/MainMenuManager.h"
#include "tests/game/adverts/AdvertTestSupport.h"

namespace game::test {
namespace {

namespace Key = engine::Key;

// Both helpers look the object up by name on each call, so a value read after a run is the current
// one and no reference to a replaced object is kept.
class AdvertVideoTest : public AdvertTest {
 protected:
  AdvertVideo& video() { return world.Get<AdvertVideo>("Advert Video"); }
  std::string Text(std::string_view object) { return world.Get<engine::Text>(object).text; }
};

// The first network's service plays here. Open allows skipping after one second; raising that to
// three puts the two checks, at roughly 0.6 s and 3.6 s of play, well clear of the change on
// either side.
TEST_F(AdvertVideoTest, CountsDownToTheRewardAndShowsTheSkipControlAfterItsTime) {
  Open(0.1f, 6.0f);
  broker().overrideManager = 0;
  heronService().skipAfter = 3.0f;
  world.Run(0.5);
  PressWatch();
  world.Run(0.6);
  ASSERT_TRUE(VideoShowing());
  // About 5.4 s remain, so either digit passes and the test does not depend on how the label
  // rounds.
  EXPECT_THAT(Text("Advert Countdown Label"), testing::MatchesRegex("Reward in [56] s"));
  EXPECT_FALSE(world.Object("Advert Skip").activeSelf());
  EXPECT_FALSE(Text("Advert Title").empty());
  world.Run(3.0);
  EXPECT_TRUE(world.Object("Advert Skip").activeSelf());
  // The bar is compared with the video's own clock, so frame timing does not matter. The 6.0 must
  // equal the length given to Open.
  EXPECT_NEAR(world.Get<engine::Image>("Advert Progress").fillAmount, video().elapsed / 6.0f, 1e-4);
  // At about 3.6 of 6 s the bar is near 0.6. This rules out a bar and a clock that agree only
  // because both stayed at zero.
  EXPECT_GT(world.Get<engine::Image>("Advert Progress").fillAmount, 0.5f);
}

// Two seconds into a three second video is past the one second Open sets for skipping, so only
// skipAllowed can be keeping the control hidden.
TEST_F(AdvertVideoTest, WithoutSkippingAllowedNoSkipControlShowsAndSkipDoesNothing) {
  Open(0.1f, 3.0f);
  broker().overrideManager = 1;
  kestrelService().skipAllowed = false;
  world.Run(0.5);
  const std::int32_t before = Credits();
  PressWatch();
  world.Run(2.0);
  ASSERT_TRUE(VideoShowing());
  EXPECT_FALSE(world.Object("Advert Skip").activeSelf());
  // Both ways of skipping are tried, the direct call and the key. The few frames spent leave
  // almost a second of video, so it cannot have ended by itself before the next check.
  video().Skip();
  world.KeyDown(Key::Escape);
  world.Frame();
  world.KeyUp(Key::Escape);
  world.Frame();
  EXPECT_TRUE(VideoShowing());
  WatchToTheEnd();
  // The full reward shows that neither attempt was recorded as a skip.
  EXPECT_EQ(Credits(), before + 10);
}

TEST_F(AdvertVideoTest, EscapeSkipsOnceTheSkipControlShowsAndTheMenuStaysOnItsPanel) {
  Open(0.1f, 5.0f);
  broker().overrideManager = 1;
  world.Run(0.5);
  PressWatch();
  world.Run(0.5);
  ASSERT_TRUE(VideoShowing());
  // Too early: Escape is neither a skip nor the menu's back key while the video plays.
  world.KeyDown(Key::Escape);
  world.Frame();
  world.KeyUp(Key::Escape);
  world.Frame();
  EXPECT_TRUE(VideoShowing());
  EXPECT_TRUE(world.Object("Reward Panel").activeSelf());
  world.Run(1.0);
  world.KeyDown(Key::Escape);
  world.Frame();
  world.KeyUp(Key::Escape);
  world.Frames(3);
  EXPECT_FALSE(VideoShowing());
  // The second network's adapter logs this line for a video watched to its end, so its absence
  // means the result was a skip.
  EXPECT_EQ(Count("Reward finished"), 0);
}

// The load takes one second and the request comes after 0.2 s, so it has to wait. By the last
// check about 1.2 s have passed: the load is done and the two second video is still playing.
TEST_F(AdvertVideoTest, TheRewardPanelSaysAVideoIsBeingFoundUntilItIsUp) {
  Open(1.0f, 2.0f);
  broker().overrideManager = 1;
  world.Run(0.2);
  PressWatch();
  world.Frame();
  EXPECT_EQ(Text("Watch Notice"), "Finding a video...");
  // Leaving the panel while waiting clears the line; coming back and asking again shows it.
  world.Get<MainMenuManager>("Main Menu Manager").SetMainPanel();
  EXPECT_EQ(Text("Watch Notice"), "");
  PressWatch();
  world.Frame();
  EXPECT_EQ(Text("Watch Notice"), "Finding a video...");
  world.Run(1.0);
  ASSERT_TRUE(VideoShowing());
  EXPECT_EQ(Text("Watch Notice"), "");
}

// One row: the suffix of the test's name, a captureless function that spoils one setting, and the
// text expected after the service's prefix in the log.
struct BadSetting {
  const char* name;
  void (*spoil)(LocalHeronService&);
  const char* message;
};

class BadServiceSettings : public AdvertTest, public testing::WithParamInterface<BadSetting> {};

// The scene is loaded directly because Open would also run the first frame, and the load asked for
// there would see the settings before they were spoilt.
TEST_P(BadServiceSettings, AreRefusedWithAMessageNamingTheSettingAndNoVideoLoads) {
  world.Load("Main Menu");
  GetParam().spoil(heronService());  // before the adapter's first load
  world.Run(3.0);
  EXPECT_FALSE(heronService().IsLoaded());
  // Exactly one failure in three seconds: with no request for a video waiting, a refused load is
  // not tried again.
  EXPECT_EQ(heronService().loadsFailed, 1);
  EXPECT_TRUE(world.Logged(std::string("error: LocalHeronService on 'Heron Service': ") + GetParam().message))
      << GetParam().message;
}

// NaN has its own row because every ordered comparison with it is false, so a check that only
// looks for values below or above the limits would let it pass. The skipAfter of 40 is beyond even
// the longest video allowed, 30 seconds.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadServiceSettings,
    testing::Values(BadSetting{"NegativeLoadTime", [](LocalHeronService& s) { s.loadTime = -1.0f; },
                               "loadTime -1 must be 0 to 60"},
                    BadSetting{"FailureRateAboveOne", [](LocalHeronService& s) { s.failureRate = 1.5f; },
                               "failureRate 1.5 must be 0 to 1"},
                    BadSetting{"NotANumber", [](LocalHeronService& s) { s.videoLength = std::nanf(""); },
                               "videoLength nan must be"},
                    BadSetting{"LongerThanHalfAMinute", [](LocalHeronService& s) { s.videoLength = 45.0f; },
                               "videoLength 45 must be"},
                    BadSetting{"SkipAfterTheEnd", [](LocalHeronService& s) { s.skipAfter = 40.0f; },
                               "skipAfter 40 must be 0 to videoLength"}),
    [](const testing::TestParamInfo<BadSetting>& c) { return std::string(c.param.name); });

// Both services load with good settings first, then both are spoilt, so the refusal must come from
// a second check made when the video is to be shown. Each network is then tried in turn.
TEST_F(AdvertVideoTest, SettingsSpoiltAfterTheLoadAreRefusedAtTheShowAndGrantNothing) {
  Open();
  world.Run(0.5);
  heronService().videoLength = 600.0f;
  kestrelService().videoLength = 600.0f;
  const std::int32_t before = Credits();
  broker().overrideManager = 0;
  PressWatch();
  world.Frame();
  EXPECT_FALSE(VideoShowing());
  EXPECT_TRUE(
      world.Logged("error: LocalHeronService on 'Heron Service': videoLength 600 must be more than 0 and at "
                   "most 30 seconds; no video shown"));
  broker().overrideManager = 1;
  PressWatch();
  world.Run(0.5);
  EXPECT_FALSE(VideoShowing());
  EXPECT_TRUE(world.Logged("error: LocalKestrelService on 'Kestrel Service': videoLength 600"));
  // The second network reports the refused show as a failed video, once; the credits are compared
  // after both attempts.
  EXPECT_EQ(Count("Reward failed"), 1);
  EXPECT_EQ(Credits(), before);
}

}  // namespace
}  // namespace game::test
