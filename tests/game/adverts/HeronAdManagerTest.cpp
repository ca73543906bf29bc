// The first network's adapter against our own service: its log lines, the 0.5 s retry with a
// fresh load each time until a video plays and then a single reward, the fixed reward whatever
// the network reports, and exactly one set of event handlers however often it asks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/adverts/AdvertVideo.h"
#include "tests/game/adverts/AdvertTestSupport.h"

namespace game::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

class HeronAdapter : public AdvertTest {
 protected:
  void OpenForHeron(float loadTime = 0.1f) {
    Open(loadTime);
    broker().overrideManager = 0;
  }
  // The adapter's own lines among `lines`.
  static std::vector<std::string> AdapterLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      if (l.rfind("Handle", 0) == 0 || l.rfind("ERROR:", 0) == 0) out.push_back(l);
    }
    return out;
  }
};

TEST_F(HeronAdapter, AVideoWatchedToTheEndLogsItsEventsExactlyAndGrantsTenCredits) {
  OpenForHeron();
  world.Run(0.5);  // the load asked for at start has arrived
  const std::size_t mark = LogMark();
  const std::int32_t before = Credits();
  PressWatch();
  WatchToTheEnd();
  EXPECT_EQ(Credits(), before + 10);
  EXPECT_THAT(
      AdapterLines(LogSince(mark)),
      ElementsAre("HandleRewardedAdOpening event received",
                  // the next video, asked for as this one opened, arrives while it plays
                  "HandleRewardedAdLoaded event received", "HandleRewardedAdRewarded event received for 10 credits",
                  "HandleRewardedAdClosed event received"));
  EXPECT_EQ(heronService().videosShown, 1);
}

struct ReportedAmount {
  double amount;
  const char* type;
  const char* line;
};

class WhateverTheNetworkReports : public HeronAdapter, public testing::WithParamInterface<ReportedAmount> {};

TEST_P(WhateverTheNetworkReports, TheRewardIsTenCreditsAndTheReportOnlyGoesToTheLog) {
  OpenForHeron();
  heronService().rewardAmount = GetParam().amount;
  heronService().rewardType = GetParam().type;
  world.Run(0.5);
  const std::int32_t before = Credits();
  PressWatch();
  WatchToTheEnd();
  EXPECT_EQ(Credits(), before + 10);
  EXPECT_EQ(Count(GetParam().line), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, WhateverTheNetworkReports,
    testing::Values(ReportedAmount{1e9, "coins", "HandleRewardedAdRewarded event received for 1000000000 coins"},
                    ReportedAmount{0.0, "credits", "HandleRewardedAdRewarded event received for 0 credits"},
                    ReportedAmount{-3.0, "gems", "HandleRewardedAdRewarded event received for -3 gems"},
                    ReportedAmount{2.5, "", "HandleRewardedAdRewarded event received for 2.5 "}));

TEST_F(HeronAdapter, WhileNothingIsLoadedItRetriesEveryHalfSecondWithAFreshLoadUntilAVideoPlaysThenRewardsOnce) {
  OpenForHeron(0.2f);
  heronService().failureRate = 1.0f;  // every load fails until the network comes back
  world.Run(0.5);
  const int loadsBefore = heronService().loadRequests;
  const std::size_t mark = LogMark();
  const std::int32_t before = Credits();
  PressWatch();
  // Attempts at 0, 0.5, 1.0 and 1.5 s: each logs and asks for a fresh load.
  world.Run(1.75);
  EXPECT_EQ(Count("ERROR: Reward not loaded", mark), 4);
  EXPECT_EQ(heronService().loadRequests, loadsBefore + 4);
  EXPECT_FALSE(VideoShowing());

  heronService().failureRate = 0.0f;
  // The attempt at 2.0 s starts a load that succeeds at 2.2 s; the one at 2.5 s shows it.
  world.Run(0.5);
  EXPECT_EQ(Count("ERROR: Reward not loaded", mark), 5);
  world.Run(0.35);
  EXPECT_TRUE(VideoShowing());
  WatchToTheEnd();
  world.Run(2.0);
  EXPECT_EQ(Credits(), before + 10);
  EXPECT_EQ(heronService().videosShown, 1);
  EXPECT_EQ(Count("ERROR: Reward not loaded", mark), 5) << "no attempts after the video played";
  EXPECT_EQ(Count("HandleRewardedAdRewarded event received for 10 credits", mark), 1);
}

TEST_F(HeronAdapter, AskingAgainWhileAnAttemptWaitsKeepsOneAttemptGoingAndPlaysOneVideo) {
  OpenForHeron(1.2f);
  world.Frame();
  const std::size_t mark = LogMark();
  for (int i = 0; i < 3; ++i) {
    heron().ShowRewardAd();
    world.Frames(5);
  }
  world.Run(1.6);
  EXPECT_TRUE(VideoShowing());
  WatchToTheEnd();
  world.Run(1.5);
  EXPECT_EQ(heronService().videosShown, 1);
  EXPECT_EQ(Count("HandleRewardedAdRewarded event received for 10 credits", mark), 1);
}

TEST_F(HeronAdapter, RepeatedRequestsLeaveExactlyOneSetOfEventHandlers) {
  OpenForHeron();
  for (int i = 0; i < 6; ++i) heron().RequestReward();
  world.Run(0.5);
  for (int i = 0; i < 2; ++i) {
    PressWatch();
    WatchToTheEnd();
    world.Run(0.5);
  }
  LocalHeronService& service = heronService();
  EXPECT_EQ(service.OnAdLoaded.count(), 1u);
  EXPECT_EQ(service.OnAdOpening.count(), 1u);
  EXPECT_EQ(service.OnUserEarnedReward.count(), 1u);
  EXPECT_EQ(service.OnAdClosed.count(), 1u);
  // One handler each: one line per event, however many requests were made.
  EXPECT_EQ(Count("HandleRewardedAdOpening event received"), 2);
  EXPECT_EQ(Count("HandleRewardedAdRewarded event received for 10 credits"), 2);
}

TEST_F(HeronAdapter, ASkippedVideoGrantsNothing) {
  OpenForHeron();
  world.Run(0.5);
  const std::int32_t before = Credits();
  const std::size_t mark = LogMark();
  PressWatch();
  world.Run(1.2);
  ASSERT_TRUE(VideoShowing());
  world.Get<AdvertVideo>("Advert Video").Skip();
  world.Frames(3);
  EXPECT_FALSE(VideoShowing());
  EXPECT_EQ(Credits(), before);
  EXPECT_EQ(Count("HandleRewardedAdClosed event received", mark), 1);
  EXPECT_EQ(Count("HandleRewardedAdRewarded event received for 10 credits", mark), 0);
}

TEST_F(HeronAdapter, WhenTheMenuHasGoneAWaitingRequestIsDropped) {
  OpenForHeron(0.2f);
  heronService().failureRate = 1.0f;
  world.Run(0.5);
  PressWatch();
  world.Run(0.6);
  world.Load("Park");
  heronService().failureRate = 0.0f;
  const std::size_t mark = LogMark();
  world.Run(2.0);
  EXPECT_EQ(heronService().videosShown, 0);
  EXPECT_EQ(Count("ERROR: Reward not loaded", mark), 0);
}

}  // namespace
}  // namespace game::test
