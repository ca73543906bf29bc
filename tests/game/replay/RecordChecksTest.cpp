// Self-checking records: a best time trial counts once its replay re-simulates in a child run of
// the game to the same state hashes; a doctored or missing replay leaves the record shown as
// unverified and the file kept. The checks never make the caller wait: a verdict is picked up
// by later polls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/app/ReplayFile.h"
#include "game/replay/RecordChecks.h"
#include "tests/support/RunProgram.h"

namespace {

using game::RecordChecks;
using game::RecordVerdict;
using testing_support::RunProgram;

constexpr const char* kFlight =
    "at 0.3 key down Space\n"
    "at 1.2 key down D\n"
    "at 1.9 key up D\n"
    "at 2.4 key up Space\n"
    "at 2.8 quit\n";

class RecordCheck : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir("record-checks");
    root_ = dir_ + "/replays";
    testing_support::WriteFile(dir_ + "/flight.txt", kFlight);
    const auto recorded =
        RunProgram(DRONE_GAME_BINARY, {"--headless", "--scene", "Park", "--mode", "timetrial", "--script",
                                       dir_ + "/flight.txt", "--prefs", dir_ + "/prefs.toml", "--seed", "5",
                                       "--record", dir_ + "/flight.replay"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    std::string error;
    auto journal = engine::ReadReplayFile(dir_ + "/flight.replay", error);
    ASSERT_TRUE(journal) << error;
    flight_ = std::move(*journal);
    // Kept as a level's best trial: flown to its end in 42 seconds.
    flight_.SetTag("finished", "1");
    flight_.SetTag("seconds", "42");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path Best(const std::string& level) const {
    return std::filesystem::path(root_) / level / "timetrial" / "best.replay";
  }
  void StoreBest(const std::string& level, const engine::InputJournal& journal) {
    std::filesystem::create_directories(Best(level).parent_path());
    std::string error;
    ASSERT_TRUE(engine::WriteReplayFile(Best(level), journal, error)) << error;
  }
  engine::InputJournal Doctored() const {
    engine::InputJournal journal = flight_;
    auto roll = std::find_if(journal.events.begin(), journal.events.end(), [](const engine::JournalEvent& e) {
      return e.event.type == engine::InputEvent::Type::KeyDown && e.event.key == engine::Key::D;
    });
    EXPECT_NE(roll, journal.events.end());
    if (roll != journal.events.end()) roll->frame += 3;  // the bank starts three frames late
    return journal;
  }
  // Polls until every check ended; the bound (about a minute) only stops a test gone wrong.
  static void Settle(RecordChecks& checks) {
    for (int i = 0; i < 60'000 && checks.Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(checks.Poll()) << "a check never ended";
  }

  std::string dir_;
  std::string root_;
  engine::InputJournal flight_;
};

TEST_F(RecordCheck, AGenuineBestVerifiesAndADoctoredOneIsUnverifiedAndKept) {
  StoreBest("Park", flight_);
  StoreBest("Hills", Doctored());
  RecordChecks checks(root_, DRONE_GAME_BINARY);
  checks.CheckAll();  // as at start-up: every stored best
  // The calls came back at once: both children still have a whole flight to simulate.
  EXPECT_EQ(checks.Verdict("Park"), RecordVerdict::Checking);
  EXPECT_EQ(checks.Verdict("Hills"), RecordVerdict::Checking);
  EXPECT_EQ(checks.VerdictForTime(42), RecordVerdict::Checking);
  EXPECT_EQ(game::RecordMark(checks.VerdictForTime(42)), " (checking)");
  Settle(checks);

  EXPECT_EQ(checks.Verdict("Park"), RecordVerdict::Verified);
  EXPECT_EQ(checks.Verdict("Hills"), RecordVerdict::Unverified);
  EXPECT_EQ(checks.Verdict("Forest"), RecordVerdict::None);
  EXPECT_TRUE(std::filesystem::exists(Best("Hills"))) << "an unverified record is never deleted";
  // The time both claim is backed by Park's replay.
  EXPECT_EQ(checks.VerdictForTime(42), RecordVerdict::Verified);
  EXPECT_EQ(game::RecordMark(checks.VerdictForTime(42)), "");
}

TEST_F(RecordCheck, ARecordWhoseReplayIsMissingOrDivergesIsShownUnverified) {
  StoreBest("Park", Doctored());
  RecordChecks checks(root_, DRONE_GAME_BINARY);
  checks.CheckAll();
  Settle(checks);
  EXPECT_EQ(checks.VerdictForTime(42), RecordVerdict::Unverified);
  // A stored best time no replay ended on (its replay is gone).
  EXPECT_EQ(checks.VerdictForTime(57), RecordVerdict::Unverified);
  EXPECT_EQ(game::RecordMark(checks.VerdictForTime(57)), " (unverified)");
  EXPECT_EQ(checks.BestRun("Park"), nullptr) << "no ghost from a run that does not replay";
}

TEST_F(RecordCheck, ANewBestIsCheckedAgainWhenItIsSet) {
  StoreBest("Park", Doctored());
  RecordChecks checks(root_, DRONE_GAME_BINARY);
  checks.Check("Park");
  Settle(checks);
  ASSERT_EQ(checks.Verdict("Park"), RecordVerdict::Unverified);
  flight_.SetTag("seconds", "40");
  StoreBest("Park", flight_);
  checks.Check("Park");
  EXPECT_EQ(checks.Verdict("Park"), RecordVerdict::Checking);
  Settle(checks);
  EXPECT_EQ(checks.Verdict("Park"), RecordVerdict::Verified);
  EXPECT_EQ(checks.VerdictForTime(40), RecordVerdict::Verified);
}

TEST_F(RecordCheck, AProgramThatCannotRunLeavesTheRecordUnverified) {
  StoreBest("Park", flight_);
  RecordChecks checks(root_, dir_ + "/no-such-program");
  checks.Check("Park");
  EXPECT_EQ(checks.Verdict("Park"), RecordVerdict::CannotCheck);
  EXPECT_EQ(game::RecordMark(checks.VerdictForTime(42)), " (unverified)");
  EXPECT_FALSE(checks.Poll());
}

// The ghost a verified check leaves (the child's --ghost-out file) becomes the level's run; a
// stand-in for the game writes a known run, so the test sees what reaches the time trial.
TEST_F(RecordCheck, AVerifiedBestGivesItsLevelTheGhostItsCheckWrote) {
  StoreBest("Park", flight_);
  const std::string fake = dir_ + "/fake-game";
  // Arguments: --headless --replay FILE --ghost-out GHOST.
  testing_support::WriteFile(fake,
                             "#!/bin/sh\n"
                             "printf 'drone-ghost 1\\nlevel Park\\ndrone 2\\nstep 0.02\\ntime 0.02\\n"
                             "pose 1 2 3 1 0 0 0 5\\npose 4 5 6 1 0 0 0 5\\n' > \"$5\"\n");
  std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
  RecordChecks checks(root_, fake);
  checks.Check("Park");
  EXPECT_EQ(checks.BestRun("Park"), nullptr) << "no ghost before the check passes";
  Settle(checks);
  ASSERT_EQ(checks.Verdict("Park"), RecordVerdict::Verified);
  const auto run = checks.BestRun("Park");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->level, "Park");
  ASSERT_EQ(run->poses.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(checks.GhostFile("Park")));
  EXPECT_EQ(checks.BestRun("Hills"), nullptr);
}

// A Park whose one goal hangs nine metres over the start: a trial flown straight up finishes in
// a second, so a real best replay fits in a test.
constexpr const char* kOneGoalPark =
    "[[object]]\n"
    "name = \"Goal Spawns\"\n"
    "  [[object.child]]\n"
    "  name = \"Goal Spawn 1\"\n"
    "  tag = \"GoalSpawn\"\n"
    "  position = [0, 9, -20]\n"
    "  rotation = [90, 0, 0]\n";

TEST_F(RecordCheck, TheGhostOfABestReplayFliesTheReplaysOwnTrack) {
  const std::string content = dir_ + "/content";
  std::filesystem::create_directories(content + "/templates/Levels");
  testing_support::WriteFile(content + "/templates/Levels/ParkGoals.toml", kOneGoalPark);
  testing_support::WriteFile(dir_ + "/climb.txt",
                             "at 0.3 key down Space\nat 0.5 print Drone\nat 0.7 print Drone\n"
                             "at 0.9 print Drone\nat 3 quit\n");
  std::filesystem::create_directories(Best("Park").parent_path());
  const auto recorded = RunProgram(DRONE_GAME_BINARY,
                                   {"--content", content, "--headless", "--scene", "Park", "--mode", "timetrial",
                                    "--script", dir_ + "/climb.txt", "--prefs", dir_ + "/climb.toml", "--seed", "9",
                                    "--record", Best("Park").string()});
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const std::vector<std::string> printed = recorded.Lines("object Drone ");
  ASSERT_EQ(printed.size(), 3u);

  RecordChecks checks(root_, DRONE_GAME_BINARY, {"--content", content});
  checks.Check("Park");
  Settle(checks);
  ASSERT_EQ(checks.Verdict("Park"), RecordVerdict::Verified);
  const auto run = checks.BestRun("Park");
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(run->goalTimes.size(), 1u) << "the run flown to its one goal";
  ASSERT_GT(run->poses.size(), 10u);
  EXPECT_NEAR(run->poses.front().position.y, 0.6, 1e-3) << "it starts where the drone took off";
  EXPECT_GT(run->poses.back().position.y, 3.0) << "and ends up in the ring";
  // Every position the drone was printed at on its way up to the ring is a pose of the ghost.
  for (const std::string& line : printed) {
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + line.find("pos=("), "pos=(%f,%f,%f)", &x, &y, &z), 3) << line;
    const bool onTrack = std::any_of(run->poses.begin(), run->poses.end(), [&](const game::GhostPose& p) {
      return std::abs(p.position.x - x) < 2e-3 && std::abs(p.position.y - y) < 2e-3 && std::abs(p.position.z - z) < 2e-3;
    });
    EXPECT_TRUE(onTrack) << line;
  }
}

}  // namespace
