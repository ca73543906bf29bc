// Flying through the real runner, physics and content: the game binary plays scripts on the
// flight field and the printed states are checked against the flight rules.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/game/flight/FlightRunSupport.h"

namespace {

using flight_run::FlyOnField;
using flight_run::State;

class FlightRun : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("flight"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::vector<State> Fly(const std::string& script) { return FlyOnField(dir_, script); }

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
