// Flying through the real runner, physics and content: the game binary plays scripts on the
// flight field and the printed states are checked against the flight rules.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/RunProgram.h"

namespace {

using testing_support::RunProgram;

struct State {
  float pos[3] = {0, 0, 0}, euler[3] = {0, 0, 0}, vel[3] = {0, 0, 0};
};

// "object Drone active=1 pos=(x,y,z) euler=(x,y,z) vel=(x,y,z)"
State Parse(const std::string& line) {
  State s;
  const int read = std::sscanf(line.c_str(), "object Drone active=%*d pos=(%f,%f,%f) euler=(%f,%f,%f) vel=(%f,%f,%f)",
                               &s.pos[0], &s.pos[1], &s.pos[2], &s.euler[0], &s.euler[1], &s.euler[2],
                               &s.vel[0], &s.vel[1], &s.vel[2]);
  EXPECT_EQ(read, 9) << line;
  return s;
}

class FlightRun : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("flight"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::vector<State> Fly(const std::string& script) {
    testing_support::WriteFile(dir_ + "/fly.txt", script);
    auto r = RunProgram(DRONE_GAME_BINARY, {"--headless", "--content", DRONE_GAME_FIXTURES_DIR, "--scene",
                                            "FlightField", "--script", dir_ + "/fly.txt", "--prefs",
                                            dir_ + "/prefs.toml", "--seed", "5"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<State> states;
    for (const std::string& line : r.Lines("object Drone ")) states.push_back(Parse(line));
    return states;
  }

  std::string dir_;
};

TEST_F(FlightRun, HoldingThrustFromTheGroundClimbsAsTheThrustRuleSays) {
  const auto s = Fly("at 0.5 print Drone\nat 0.5 key down Space\nat 1.5 print Drone\n");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_LT(s[0].pos[1], 0.1f) << "resting on the ground before";
  // Each of the 50 steps of that second: the velocity goes dt of the way to 35 up, then gravity.
  double v = s[0].vel[1], y = s[0].pos[1];
  for (int step = 0; step < 50; ++step) {
    v += (35.0 - v) * 0.02;
    v -= 9.81 * 0.02;
    y += v * 0.02;
  }
  EXPECT_NEAR(s[1].vel[1], v, 0.05 * v);
  EXPECT_NEAR(s[1].pos[1], y, 0.05 * y);
  EXPECT_NEAR(s[1].pos[0], 0.0f, 1e-3f) << "straight up";
  EXPECT_NEAR(s[1].pos[2], 0.0f, 1e-3f);
}

TEST_F(FlightRun, HoldingPitchForwardTipsTheNoseDownAndFliesForward) {
  const auto s = Fly(
      "at 0.5 key down Space\nat 1.5 key up Space\nat 1.5 print Drone\n"
      "at 1.5 key down W\nat 2.5 print Drone\nat 2.5 key up W\nat 5 print Drone\n");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_NEAR(s[1].euler[0], 60.0f, 0.01f) << "pitched down to the limit";
  EXPECT_GT(s[1].vel[2], 5.0f) << "flying forward";
  EXPECT_GT(s[1].pos[2], s[0].pos[2] + 2.0f);
  // Let go: the nose comes back up towards level.
  EXPECT_LT(s[2].euler[0], s[1].euler[0] - 10.0f);
}

}  // namespace
