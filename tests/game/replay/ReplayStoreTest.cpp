// The replay store: the last ten games of each level and mode are kept, newest first; the
// fastest finished time trial of a level stays whatever comes after it; unreadable files are
// named, not listed; recordings of no known level or mode are refused.
#include "game/replay/ReplayStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/RunProgram.h"

namespace game {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Makes a journal without flying. The clock doubles as the game's identity in the lists: 13 gives
// the tags seconds 13 and score 130.
engine::InputJournal Game(const std::string& level, const std::string& mode, int clock, bool finished) {
  engine::InputJournal j;
  j.tags = {{"level", level}, {"mode", mode}, {"seconds", std::to_string(clock)}, {"finished", finished ? "1" : "0"},
            {"score", std::to_string(clock * 10)}};
  // The replay's own length comes from these steps, 120 / 60 = 2 s, whatever the seconds tag says.
  j.frameSteps.assign(120, 1.0 / 60.0);
  return j;
}

class ReplayStoreTest : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("replay-store"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Keep(const engine::InputJournal& j) {
    // An ASSERT here only leaves this helper. The calling test is marked as failed but runs on.
    std::string error;
    ASSERT_TRUE(store().Keep(j, error)) << error;
  }
  // A new store for each call, so what one call kept can reach the next only through the folder on
  // disk.
  ReplayStore store() const { return ReplayStore(dir_ + "/replays"); }
  static std::vector<std::int32_t> Clocks(const std::vector<ReplayInfo>& list) {
    std::vector<std::int32_t> clocks;
    for (const ReplayInfo& r : list) clocks.push_back(r.clock);
    return clocks;
  }
  std::string dir_;
};

TEST_F(ReplayStoreTest, TheLastTenGamesOfEachModeAreKeptNewestFirst) {
  // Numbers run from 1 to 13 and the last ten stay, so games 1, 2 and 3 are pruned.
  for (int i = 1; i <= 13; ++i) Keep(Game("Park", "circuit", i, false));
  // These two count towards lists of their own. If they shared Park's circuit list, they would
  // push out two more of its games.
  Keep(Game("Park", "random", 99, false));
  Keep(Game("Hills", "circuit", 77, false));
  const std::vector<ReplayInfo> park = store().List("Park", GameMode::CIRCUIT);
  EXPECT_THAT(Clocks(park), ElementsAre(13, 12, 11, 10, 9, 8, 7, 6, 5, 4));
  EXPECT_EQ(park.front().number, 13);
  EXPECT_EQ(park.front().file.filename(), "game-000013.replay");
  EXPECT_EQ(park.front().frames, 120);
  EXPECT_NEAR(park.front().seconds, 2.0, 1e-9);
  EXPECT_EQ(park.front().score, 130);
  int files = 0;
  // Counts the files themselves, since a list cut to ten could hide older ones still lying on
  // disk.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_ + "/replays/Park/circuit")) ++files;
  EXPECT_EQ(files, 10) << "the older ones are gone from the folder";
  EXPECT_THAT(Clocks(store().List("Park", GameMode::RANDOM)), ElementsAre(99));
  EXPECT_THAT(Clocks(store().List("Hills", GameMode::CIRCUIT)), ElementsAre(77));
  // Nothing was ever kept for this level, so its folder does not exist. That gives an empty list,
  // not an error.
  EXPECT_TRUE(store().List("Forest", GameMode::CIRCUIT).empty());
}

TEST_F(ReplayStoreTest, TheBestTimeTrialOfALevelIsAlwaysKept) {
  EXPECT_FALSE(store().BestTimeTrial("Park"));
  Keep(Game("Park", "timetrial", 50, true));
  Keep(Game("Park", "timetrial", 40, true));
  Keep(Game("Park", "timetrial", 45, true));   // slower: not the best
  Keep(Game("Park", "timetrial", 20, false));  // faster but not flown to the end
  ASSERT_TRUE(store().BestTimeTrial("Park"));
  EXPECT_EQ(store().BestTimeTrial("Park")->clock, 40);
  // Ten slower games later the best one's own game is pruned, the best stays.
  for (int i = 0; i < 10; ++i) Keep(Game("Park", "timetrial", 60 + i, true));
  EXPECT_THAT(Clocks(store().List("Park", GameMode::TIMETRIAL)), testing::Not(testing::Contains(40)));
  const std::optional<ReplayInfo> best = store().BestTimeTrial("Park");
  ASSERT_TRUE(best);
  EXPECT_EQ(best->clock, 40);
  EXPECT_TRUE(best->finished);
  std::string error;
  // The best replay must still load after its game left the list, so it cannot merely point at the
  // pruned file.
  EXPECT_TRUE(ReplayStore::Load(best->file, error)) << error;
  EXPECT_FALSE(store().BestTimeTrial("Hills"));
}

TEST_F(ReplayStoreTest, AnUnreadableReplayIsNamedAndLeftOutOfTheList) {
  Keep(Game("Park", "random", 1, false));
  Keep(Game("Park", "random", 2, false));
  testing_support::WriteFile(dir_ + "/replays/Park/random/game-000002.replay", "DRNREPLY but cut");
  std::vector<std::string> problems;
  EXPECT_THAT(Clocks(store().List("Park", GameMode::RANDOM, &problems)), ElementsAre(1));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("game-000002.replay: it ends early"));
  // The next game still gets a number of its own.
  Keep(Game("Park", "random", 3, false));
  // The unreadable file still holds number 2. Numbering by readable games alone would give 2 again
  // and overwrite it.
  EXPECT_EQ(store().List("Park", GameMode::RANDOM).front().number, 3);
}

TEST_F(ReplayStoreTest, ARecordingOfNoKnownLevelOrModeIsRefused) {
  // std::pair turns the string literals into const char pointers, so the entries share one type
  // despite their different lengths. The cases are a scene that is no level, an unknown mode, a
  // level that would climb out of the store's folder, and an empty mode.
  for (const auto& [level, mode] : {std::pair{"Main Menu", "circuit"}, std::pair{"Park", "free"},
                                    std::pair{"../Park", "circuit"}, std::pair{"Park", ""}}) {
    std::string error;
    EXPECT_FALSE(store().Keep(Game(level, mode, 1, false), error)) << level << " " << mode;
    EXPECT_THAT(error, HasSubstr("no such level and mode")) << level << " " << mode;
  }
  // The refusal comes before any folder is made for the name.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/replays/Main Menu"));
}

}  // namespace
}  // namespace game
