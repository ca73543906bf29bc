// Every level keeps within the software renderer's budget of 150 draw calls a frame at the
// default quality, wherever the drone looks: drawn for real under Xvfb, the drone taking off
// and then put at each goal spawn of the circuit facing each way in turn, counted by the
// runner's --stats.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>

#include "tests/game/levels/LevelContent.h"
#include "tests/support/RunProgram.h"

namespace {

using level_test::kLevels;
using level_test::SpawnCount;

constexpr int kDrawCallBudget = 150;
// The whole number after "NAME=" in the stats line; -1 when there is none.
int Stat(const std::string& stats, const std::string& name) {
  const std::string key = name + "=";
  for (std::size_t at = stats.find(key); at != std::string::npos; at = stats.find(key, at + 1)) {
    // Only a whole word: "calls=" must not match inside "draw_calls=".
    if (at > 0 && stats[at - 1] != ' ' && stats[at - 1] != '\n') continue;
    const std::size_t digits = at + key.size();
    std::size_t end = digits;
    while (end < stats.size() && std::isdigit(static_cast<unsigned char>(stats[end]))) ++end;
    if (end == digits) return -1;
    return std::stoi(stats.substr(digits, end - digits));
  }
  return -1;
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
