// The second network's adapter against our own service: set up with the identifier of its store
// build, the frame-by-frame wait for the placement, missing or non-showable content ending
// without a video, and the three results: finished (logged, rewarded), failed (logged only) and
// skipped (nothing at all).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/adverts/AdvertVideo.h"
#include "tests/game/adverts/AdvertTestSupport.h"

namespace game::test {
namespace {

class KestrelAdapter : public AdvertTest {
 protected:
  void OpenForKestrel(float loadTime = 0.1f) {
    Open(loadTime);
    broker().overrideManager = 1;
  }
  // Every line logged since `mark` apart from the broker's choice.
  std::vector<std::string> OtherLines(std::size_t mark) const {
    std::vector<std::string> out;
    for (const std::string& l : LogSince(mark)) {
      if (l.rfind("AD MANAGER IS: ", 0) != 0) out.push_back(l);
    }
    return out;
  }
};

TEST_F(KestrelAdapter, TheServiceIsSetUpOnceWithTheIdentifierOfThisStoreBuildAndTheTestFlag) {
  OpenForKestrel();
  EXPECT_TRUE(kestrelService().initialised);
  // The menu scene's build is the editor's, which uses the iOS identifier.
  EXPECT_EQ(kestrel().appStore, AppStore::EDITOR);
  EXPECT_EQ(kestrelService().gameId, kestrel().gameId_IOS);
  EXPECT_TRUE(kestrelService().testMode);
}

TEST_F(KestrelAdapter, AFinishedVideoLogsRewardFinishedAndGrantsTenCredits) {
  OpenForKestrel();
  world.Run(0.5);
  const std::int32_t before = Credits();
  const std::size_t mark = LogMark();
  PressWatch();
  WatchToTheEnd();
  EXPECT_EQ(Credits(), before + 10);
  EXPECT_THAT(OtherLines(mark), testing::ElementsAre("Reward finished"));
  EXPECT_TRUE(world.Object("Main Panel").activeSelf());
}

TEST_F(KestrelAdapter, ASkippedVideoGrantsNothingAndLogsNothing) {
  OpenForKestrel();
  world.Run(0.5);
  const std::int32_t before = Credits();
  const std::size_t mark = LogMark();
  PressWatch();
  world.Run(1.2);
  ASSERT_TRUE(VideoShowing());
  world.Get<AdvertVideo>("Advert Video").Skip();
  world.Run(0.5);
  EXPECT_FALSE(VideoShowing());
  EXPECT_EQ(Credits(), before);
  EXPECT_THAT(OtherLines(mark), testing::IsEmpty());
}

TEST_F(KestrelAdapter, AFailedVideoLogsRewardFailedAndGrantsNothing) {
  OpenForKestrel();
  world.Run(0.5);
  const std::int32_t before = Credits();
  const std::size_t mark = LogMark();
  PressWatch();
  world.Run(0.5);
  ASSERT_TRUE(VideoShowing());
  // The video is torn down before its end (as a player's device might).
  world.engine().world().Destroy(&world.Object("Advert Video"));
  world.Run(0.5);
  EXPECT_EQ(Credits(), before);
  EXPECT_THAT(OtherLines(mark), testing::ElementsAre("Reward failed"));
}

TEST_F(KestrelAdapter, WhileThePlacementIsNotReadyTheRequestWaitsFrameByFrameThenShowsAtOnce) {
  OpenForKestrel(1.1f);
  const double loadStarted = world.time().time();  // the adapter set the service up in that frame
  world.Frames(3);
  ASSERT_FALSE(kestrelService().IsReady("rewardedVideo"));
  PressWatch();
  int waitingFrames = 0;
  while (!VideoShowing() && waitingFrames < 180) {
    EXPECT_TRUE(kestrel().IsSequenceRunning("ShowSequence"));
    world.Frame();
    ++waitingFrames;
  }
  ASSERT_TRUE(VideoShowing());
  EXPECT_GT(waitingFrames, 50);
  // Up within a frame or two of the placement being ready, not at some later poll.
  EXPECT_LE(world.time().time(), loadStarted + 1.1 + 2.5 / 60.0);
  EXPECT_FALSE(kestrel().IsSequenceRunning("ShowSequence"));
}

struct ContentCase {
  const char* name;
  const char* adapterPlacement;
  bool showable;
};

class UnusableContent : public KestrelAdapter, public testing::WithParamInterface<ContentCase> {};

TEST_P(UnusableContent, EndsTheRequestWithoutAVideoOrAReward) {
  OpenForKestrel();
  kestrel().placement_reward = GetParam().adapterPlacement;
  kestrelService().contentShowable = GetParam().showable;
  world.Run(0.5);
  const std::int32_t before = Credits();
  const std::size_t mark = LogMark();
  PressWatch();
  world.Run(1.0);
  EXPECT_FALSE(VideoShowing());
  EXPECT_FALSE(kestrel().IsSequenceRunning("ShowSequence"));
  EXPECT_EQ(kestrelService().videosShown, 0);
  EXPECT_EQ(Credits(), before);
  EXPECT_THAT(OtherLines(mark), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableContent,
                         testing::Values(ContentCase{"NoSuchPlacement", "bannerTop", true},
                                         ContentCase{"NotAShowableAdvert", "rewardedVideo", false}),
                         [](const testing::TestParamInfo<ContentCase>& c) { return std::string(c.param.name); });

TEST_F(KestrelAdapter, AskingAgainWhileARequestWaitsKeepsOneRequest) {
  OpenForKestrel(0.8f);
  for (int i = 0; i < 4; ++i) {
    PressWatch();
    world.Frames(3);
  }
  WatchToTheEnd();
  world.Run(2.0);
  EXPECT_EQ(kestrelService().videosShown, 1);
  EXPECT_EQ(Count("Reward finished"), 1);
}

}  // namespace
}  // namespace game::test
