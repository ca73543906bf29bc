// The broker: which network each request goes to, the fixed reward and the menu's refresh, one
// broker across scene loads, and the credits label of RewardManager.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/adverts/RewardManager.h"
#include "game/core/SaveKeys.h"
#include "game/menus/MainMenuManager.h"
#include "tests/game/adverts/AdvertTestSupport.h"

namespace game::test {
namespace {

using testing::Contains;
using testing::Each;
using testing::HasSubstr;

class AdManagerTest : public AdvertTest {};

TEST_F(AdManagerTest, AFixedOverrideSendsEveryRequestToThatNetwork) {
  Open();
  broker().overrideManager = 1;
  // Lines logged while the menu opened fall before this mark and are not counted.
  const std::size_t mark = LogMark();
  for (int i = 0; i < 12; ++i) broker().SetActiveManager();
  EXPECT_EQ(broker().ActiveManager, 1);
  EXPECT_EQ(Count("AD MANAGER IS: Kestrel Ad Manager", mark), 12);
  EXPECT_EQ(Count("AD MANAGER IS: Heron Ad Manager", mark), 0);

  broker().overrideManager = 0;
  // The mark has not moved, and this network's count was 0 after the twelve calls, so the single
  // line expected below must come from this request.
  broker().ShowRewardAd();
  EXPECT_EQ(broker().ActiveManager, 0);
  EXPECT_EQ(Count("AD MANAGER IS: Heron Ad Manager", mark), 1);
}

TEST_F(AdManagerTest, WithoutAnOverrideBothNetworksGetRequests) {
  Open();
  // With any fixed choice in the scene the counts below would say nothing about sharing, so the
  // test stops here.
  ASSERT_EQ(broker().overrideManager, -1);
  const std::size_t mark = LogMark();
  // Were both networks equally likely, 40 picks would all fall on one of them about once in 550
  // billion runs.
  for (int i = 0; i < 40; ++i) broker().SetActiveManager();
  EXPECT_GT(Count("AD MANAGER IS: Heron Ad Manager", mark), 0);
  EXPECT_GT(Count("AD MANAGER IS: Kestrel Ad Manager", mark), 0);
  // The sum shows that every call logs exactly one of the two lines, with no request left without
  // a network.
  EXPECT_EQ(Count("AD MANAGER IS: Heron Ad Manager", mark) + Count("AD MANAGER IS: Kestrel Ad Manager", mark), 40);
}

TEST_F(AdManagerTest, AnOverrideOutsideTheListIsReportedAndTheChoiceStaysInIt) {
  Open();
  broker().overrideManager = 5;
  broker().SetActiveManager();
  EXPECT_TRUE(world.Logged("overrideManager 5 is outside 0..1"));
  // Only the range is checked, as which of the two networks gets the request is left open.
  EXPECT_GE(broker().ActiveManager, 0);
  EXPECT_LE(broker().ActiveManager, 1);
}

TEST_F(AdManagerTest, TheRewardIsTenCreditsAndBringsTheMenuBackToItsMainPanelWithTheTotal) {
  // Stored before the menu opens, so its label starts from 35 and has to be refreshed to reach 45.
  world.prefs().SetInt(keys::Credits, 35);
  Open();
  // Leaves the main panel first; otherwise the panel checks below would pass even if the reward
  // switched nothing.
  world.Get<MainMenuManager>("Main Menu Manager").SetRewardPanel();
  broker().GiveReward();
  EXPECT_EQ(Credits(), 45);
  EXPECT_TRUE(world.Object("Main Panel").activeSelf());
  EXPECT_FALSE(world.Object("Reward Panel").activeSelf());
  EXPECT_EQ(world.Get<engine::Text>("Menu Interface/Main Panel/Credits Box/Label Credits").text, "Credits: 45");
}

TEST_F(AdManagerTest, TheCreditsStopAtTheLargestCountTheStoreHolds) {
  // Four below the limit, 2147483643, so adding 10 would overflow a 32-bit count; the total has to
  // stop at 2147483647.
  world.prefs().SetInt(keys::Credits, std::numeric_limits<std::int32_t>::max() - 4);
  Open();
  broker().GiveReward();
  EXPECT_EQ(Credits(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(AdManagerTest, TheBrokerSurvivesSceneLoadsAndTheOneInAReloadedMenuRemovesItself) {
  Open();
  // Later lookups are compared with this address, which tells the kept object from a new one of
  // the same name.
  engine::SceneObject* first = &world.Object("Ad Manager");
  heronService().failureRate = 0.0f;
  world.Load("Park");
  world.Frames(2);
  EXPECT_EQ(world.engine().world().Find("Ad Manager"), first) << "kept across the level";
  world.Load("Main Menu");
  world.Frames(3);
  int brokers = 0;
  // Walks all objects because a lookup by name returns just one and would hide a second broker.
  for (engine::SceneObject* o : world.engine().world().objects()) brokers += o->GetComponent<AdManager>() ? 1 : 0;
  EXPECT_EQ(brokers, 1);
  EXPECT_EQ(world.engine().world().Find("Ad Manager"), first);
  // The removed broker's adapter left nothing on the shared video object.
  EXPECT_EQ(heronService().handlerSets(), 1);
  // One handler is the kept broker's own; a count of 2 would mean the removed one was still
  // subscribed.
  EXPECT_EQ(heronService().OnAdLoaded.count(), 1u);

  // The kept broker serves the new menu.
  broker().overrideManager = 0;
  // The reward is checked as a difference, so the test does not depend on the total held before.
  const std::int32_t before = Credits();
  PressWatch();
  WatchToTheEnd();
  EXPECT_EQ(Credits(), before + 10);
  EXPECT_TRUE(world.Object("Main Panel").activeSelf());
}

TEST_F(AdManagerTest, RewardManagerShowsTheCreditsOnItsOwnLabelAndCanGrantTheRewardItself) {
  world.prefs().SetInt(keys::Credits, 7);
  Open();
  auto& menu = world.Get<MainMenuManager>("Main Menu Manager");
  menu.SetRewardPanel();
  world.Frame();
  auto& rewards = world.Get<RewardManager>("Reward Card");
  auto& label = world.Get<engine::Text>("Menu Interface/Reward Panel/Reward Card/Reward Wallet/Label Credits");
  auto& hangarLine = world.Get<engine::Text>("Menu Interface/Main Panel/Credits Box/Label Credits");
  EXPECT_EQ(label.text, "x 7");
  rewards.GiveReward();
  // No frame runs between the grant and this check, so the label has to be updated within
  // GiveReward itself.
  EXPECT_EQ(label.text, "x 17");
  EXPECT_EQ(Credits(), 17);
  EXPECT_EQ(hangarLine.text, "Credits: 7") << "the hangar's line is the menu's own";

  // Credits earned elsewhere show the next time the panel does.
  menu.SetMainPanel();
  // Written straight to the store while the reward panel is hidden, so the label can only go from
  // 17 to 40 by reading the store again when the panel returns.
  world.prefs().SetInt(keys::Credits, 40);
  menu.SetRewardPanel();
  world.Frame();
  EXPECT_EQ(label.text, "x 40");
}

TEST_F(AdManagerTest, AnEmptyListOfNetworksIsReportedAndARequestChangesNothing) {
  Open();
  // Emptied only after the menu has opened, so the scene's own start still has its networks.
  broker().Managers.clear();
  const std::int32_t before = Credits();
  broker().ShowRewardAd();
  // Time passes before the credits are compared, so a reward that arrived late would be noticed
  // too.
  world.Run(1.0);
  EXPECT_TRUE(world.Logged("Managers is empty"));
  EXPECT_EQ(Credits(), before);
}

}  // namespace
}  // namespace game::test
