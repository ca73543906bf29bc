// Whole games in every level, through the game binary and its runner: free flight stores only
// the game count, a circuit left alone runs out after five minutes and stores its results, a
// time trial flown goal by goal ends with a best time; the touch controls follow the runner's
// joystick and keys; and a picture of each level with its first goal and the HUD.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "tests/support/PngPicture.h"
#include "tests/game/levels/LevelContent.h"
#include "tests/support/RunProgram.h"

namespace {

using level_test::kLevels;
using level_test::SpawnCount;

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::ProgramResult;
using testing_support::RunProgram;

class LevelRun : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("level"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  ProgramResult Play(const std::string& mode, const std::string& script, std::vector<std::string> extra = {}) {
    testing_support::WriteFile(dir_ + "/script.txt", script);
    std::vector<std::string> args = {"--headless", "--scene", GetParam(), "--mode", mode, "--script",
                                     dir_ + "/script.txt", "--prefs", dir_ + "/prefs.toml", "--seed", "7"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(DRONE_GAME_BINARY, args);
  }
  std::string dir_;
};

TEST_P(LevelRun, AFreeFlightStoresOnlyTheGameCount) {
  auto r = Play("free", "at 0.5 key down Space\nat 2 key up Space\nat 3 prefs\nat 3 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.Lines("pref "), ElementsAre("pref GameType int 0", "pref NumGamesAll int 1"));
  EXPECT_THAT(r.Lines("log "), testing::Not(testing::Contains(HasSubstr("rror"))));
}

TEST_P(LevelRun, ACircuitLeftAloneRunsOutAfterFiveMinutesAndStoresItsResults) {
  // Twenty frames a second keep the five minutes short; physics still steps at its own rate.
  auto r = Play("circuit", "at 299.5 print \"Label Time\" Text.text\nat 300.5 prefs\nat 300.5 quit\n",
                {"--fps", "20"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.Lines("field "), ElementsAre("field Label Time Text.text = 0:01"));
  EXPECT_THAT(r.Lines("log GAME OVER"), testing::SizeIs(1));
  EXPECT_THAT(r.Lines("pref "), ElementsAre("pref Credits int 0", "pref GameType int 1", "pref NumGames1 int 1",
                                            "pref NumGamesAll int 1", "pref TotalScore1 int 0"));
}

TEST_P(LevelRun, ATimeTrialFlownGoalByGoalEndsWithABestTime) {
  const int goals = SpawnCount(GetParam());
  ASSERT_GE(goals, 6) << "a circuit of at least six goals";
  std::ostringstream script;
  for (int i = 0; i < goals; ++i) script << "at " << 1 + i << ".5 set Drone position Goal\n";
  script << "at " << goals + 2 << " prefs\nat " << goals + 2 << " quit\n";
  auto r = Play("timetrial", script.str());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.Lines("log HIGH SCORE"), testing::SizeIs(1));
  // Goal i is flown half a second after the clock's (i + 1)th tick: the last at `goals` seconds.
  const std::string seconds = std::to_string(goals);
  EXPECT_THAT(r.Lines("pref "),
              ElementsAre("pref Credits int " + std::to_string(goals * 25 / 6), "pref GameType int 3",
                          "pref HighScore3 int " + seconds, "pref NumGames3 int 1", "pref NumGamesAll int 1",
                          "pref TotalScore3 int " + seconds));
}

TEST_P(LevelRun, TheTouchControlsAppearForTheRunnersJoystickAndGoForAKeyOrTheStoredNever) {
  auto r = Play("circuit",
                "at 0.5 print \"Touch Controls\"\n"
                "at 1 joystick \"Left Joystick\" 0 0.5\n"
                "at 1.2 print \"Touch Controls\"\n"
                "at 1.2 print \"Left Joystick\"\n"
                "at 1.5 key down W\n"
                "at 1.7 print \"Touch Controls\"\n"
                "at 2 pref set TouchControls int 2\n"
                "at 2.2 joystick \"Left Joystick\" 1 0\n"
                "at 2.5 print \"Touch Controls\"\n"
                "at 2.5 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> active;
  for (const std::string& line : r.Lines("object ")) active.push_back(line.substr(0, line.find(" pos=")));
  EXPECT_THAT(active, ElementsAre("object Touch Controls active=0", "object Touch Controls active=1",
                                  "object Left Joystick active=1", "object Touch Controls active=0",
                                  "object Touch Controls active=0"));
}

TEST_P(LevelRun, APictureShowsTheLevelItsFirstGoalAndTheHud) {
  const std::string shot = dir_ + "/" + GetParam() + ".png";
  testing_support::WriteFile(dir_ + "/script.txt", "at 0.3 key down Space\nat 1.0 key up Space\nat 1.5 screenshot " +
                                                       shot + "\nat 1.6 quit\n");
  auto r = testing_support::RunUnderXvfb(DRONE_GAME_BINARY,
                      {"--headless", "--render", "--scene",
                       GetParam(), "--mode", "circuit", "--script", dir_ + "/script.txt", "--prefs",
                       dir_ + "/prefs.toml", "--seed", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto picture = testing_support::LoadPng(shot);
  ASSERT_TRUE(picture.pixels) << r.out;
  ASSERT_EQ(picture.width, 1280);
  int goalPixels = 0, clockPixels = 0;
  std::set<int> colours;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const auto c = picture.At(x, y);
      // The goal (or the arrow pointing at it): hot magenta, which no scenery uses.
      if (c[0] > 200 && c[1] < 110 && c[2] > 110 && c[2] < 210 && c[0] - c[2] > 50) ++goalPixels;
      // The clock's white digits at the top centre.
      if (y < 90 && x > 560 && x < 720 && c[0] > 235 && c[1] > 235 && c[2] > 235) ++clockPixels;
      if (y > 360 && x % 7 == 0 && y % 7 == 0) colours.insert((c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16));
    }
  }
  EXPECT_GT(goalPixels, 40) << GetParam() << ": no goal or arrow in sight";
  EXPECT_GT(clockPixels, 100) << GetParam() << ": no clock";
  EXPECT_GT(colours.size(), 25u) << GetParam() << ": the level looks empty";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelRun, testing::ValuesIn(kLevels),
                         [](const testing::TestParamInfo<const char*>& level) { return std::string(level.param); });

}  // namespace
