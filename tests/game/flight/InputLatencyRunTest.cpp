// How soon input reaches the drone's body, through the real runner: the frame after which the
// velocity first changes when thrust is given to a drone resting on the ground. Input that
// arrives before a frame acts in that frame's first physics step; a frame without a step
// leaves it to the next step.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "tests/support/RunProgram.h"

namespace {

using testing_support::RunProgram;

struct Case {
  const char* name;
  int fps;
  std::string input;  // the script command, given before frame `keyFrame`
  int keyFrame;
  int firstMovedFrame;  // the velocity first differs after this frame
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
std::string NameOf(const testing::TestParamInfo<Case>& row) { return row.param.name; }

class InputLatencyRun : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("latency"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_P(InputLatencyRun, InputActsInTheFirstPhysicsStepAfterItArrives) {
  const Case& c = GetParam();
  // The command lands before frame keyFrame: a time just after the previous frame began.
  const double frame = 1.0 / c.fps;
  std::string script = fmt::format("at {:.7f} {}\n", (c.keyFrame - 1) * frame + frame / 2, c.input);
  const int first = c.keyFrame - 3, last = c.keyFrame + 4;
  // A print before frame f + 1 shows the state after frame f.
  for (int f = first; f <= last; ++f) script += fmt::format("at {:.7f} print Drone\n", f * frame + frame / 2);
  testing_support::WriteFile(dir_ + "/latency.txt", script);
  auto r = RunProgram(DRONE_GAME_BINARY,
                      {"--headless", "--content", DRONE_GAME_FIXTURES_DIR, "--scene", "FlightField",
                       "--script", dir_ + "/latency.txt", "--prefs", dir_ + "/prefs.toml", "--seed", "5",
                       "--fps", std::to_string(c.fps)});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = r.Lines("object Drone ");
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(last - first + 1));
  int moved = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    float vx = 0, vy = 0, vz = 0;
    const auto at = lines[i].find("vel=(");
    ASSERT_NE(at, std::string::npos) << lines[i];
    ASSERT_EQ(std::sscanf(lines[i].c_str() + at, "vel=(%f,%f,%f)", &vx, &vy, &vz), 3) << lines[i];
    if (vx != 0.0f || vy != 0.0f || vz != 0.0f) {
      moved = first + static_cast<int>(i);
      break;
    }
  }
  EXPECT_EQ(moved, c.firstMovedFrame) << script;
}

INSTANTIATE_TEST_SUITE_P(
    Thrust, InputLatencyRun,
    testing::Values(
        // At 50 frames a second every frame runs one physics step.
        Case{"KeyAtFiftyFramesASecond", 50, "key down Space", 50, 50},
        Case{"StickAtFiftyFramesASecond", 50, "axis Vertical 1", 50, 50},
        // At 60 frames a second, frame 60 runs no step (50 steps fill the first 60 frames);
        // frame 61 does.
        Case{"KeyBeforeAFrameWithAStep", 60, "key down Space", 61, 61},
        Case{"KeyBeforeAFrameWithoutAStep", 60, "key down Space", 60, 61},
        Case{"PadButtonBeforeAFrameWithAStep", 60, "key down JoystickButton0", 61, 61}),
    NameOf);

}  // namespace
