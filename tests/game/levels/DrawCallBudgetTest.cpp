// Every level keeps within the software renderer's budget of 150 draw calls a frame at the
// default quality, wherever the drone looks: drawn for real under Xvfb, the drone taking off
// and then put at each goal spawn of the circuit facing each way in turn, counted by the
// runner's --stats.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/RunProgram.h"

namespace {

constexpr int kDrawCallBudget = 150;
const char* const kLevels[] = {"Park", "Industrial", "Hills", "Skatepark", "Forest"};

int SpawnCount(const std::string& level) {
  std::ifstream in(std::string(DRONE_CONTENT_DIR) + "/templates/Levels/" + level + "Goals.toml");
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    if (line.find("name = \"Goal Spawn ") != std::string::npos) ++count;
  }
  return count;
}

int Stat(const std::string& stats, const std::string& name) {
  std::smatch match;
  if (!std::regex_search(stats, match, std::regex(name + "=([0-9]+)"))) return -1;
  return std::stoi(match[1]);
}

class DrawCallBudget : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("drawcalls"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_P(DrawCallBudget, EveryFrameStaysWithinTheBudgetAtTheDefaultQuality) {
  const int spawns = SpawnCount(GetParam());
  ASSERT_GE(spawns, 6);
  std::ostringstream script;
  script << "at 0.3 key down Space\nat 1 key up Space\n";
  for (int i = 0; i < spawns; ++i) {
    const double t = 1.5 + i;
    script << "at " << t << " set Drone position \"Goal Spawn " << i + 1 << "\"\n"
           << "at " << t + 0.5 << " set Drone rotation 0 " << (i * 135) % 360 << " 0\n";
  }
  script << "at " << spawns + 2 << " quit\n";
  testing_support::WriteFile(dir_ + "/script.txt", script.str());
  // Ten frames a second keep the flight short; the drawn frames are the same kind.
  auto r = testing_support::RunUnderXvfb(DRONE_GAME_BINARY,
                                         {"--headless", "--render", "--scene", GetParam(), "--mode", "circuit",
                                          "--script", dir_ + "/script.txt", "--prefs", dir_ + "/prefs.toml",
                                          "--seed", "7", "--fps", "10", "--stats"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Counted on the whole level: every template it uses loaded.
  EXPECT_THAT(r.Lines("log "), testing::Not(testing::Contains(testing::HasSubstr("rror"))));
  const std::vector<std::string> stats = r.Lines("stats ");
  ASSERT_EQ(stats.size(), 1u) << r.out;
  EXPECT_GE(Stat(stats[0], "frames"), 10 * (spawns + 1));
  const int most = Stat(stats[0], "draw_calls_max");
  EXPECT_LE(most, kDrawCallBudget) << GetParam() << ": " << stats[0];
  // The level, the drone and the HUD are drawn at all.
  EXPECT_GE(Stat(stats[0], "draw_calls_p50"), 20) << stats[0];
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, DrawCallBudget, testing::ValuesIn(kLevels),
                         [](const testing::TestParamInfo<const char*>& level) { return std::string(level.param); });

}  // namespace
