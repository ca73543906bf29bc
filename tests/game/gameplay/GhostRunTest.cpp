// The ghost through the runner: a time trial recorded to a ghost file with the drone's recorder,
// then flown against with --ghost (the ghost printed on the track, in game time), pictures of the
// ghost beside the player, the split on the HUD and the delta on the summary, and bad ghost
// files refused before anything runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/gameplay/GhostRunFile.h"
#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace game::test {
namespace {

using testing::HasSubstr;
using testing_support::LoadPng;
using testing_support::PngPicture;
using testing_support::RunProgram;

constexpr int kParkGoals = 10;

// Climbs for a second, then goes through the Park's goals 1.5 s apart (the runner moves the
// drone into each).
std::string FlightScript(const std::string& extra) {
  std::string script = extra + "at 0 axis Vertical 1\nat 0.9 axis Vertical 0.2\n";
  double t = 2.0;
  for (int goal = 1; goal <= kParkGoals; ++goal, t += 1.5) {
    script += "at " + std::to_string(t) + " set Drone position \"Goal Spawn " + std::to_string(goal) + "\"\n";
  }
  return script + "at " + std::to_string(t + 0.2) + " quit\n";
}

class GhostRun_ : public ::testing::Test {
 protected:
  void SetUp() override { dir = testing_support::MakeTempDir("ghost-run"); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  testing_support::ProgramResult Run(const std::string& script, std::vector<std::string> extra, bool render = false) {
    static int n = 0;
    const std::string file = dir + "/script" + std::to_string(++n) + ".txt";
    testing_support::WriteFile(file, script);
    std::vector<std::string> args = {"--headless", "--scene", "Park", "--mode", "timetrial", "--script", file,
                                     "--prefs", dir + "/prefs" + std::to_string(n) + ".toml", "--seed", "3"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!render) return RunProgram(DRONE_GAME_BINARY, args);
    args.insert(args.begin() + 1, "--render");
    // The software renderer's threads must not outlive the leak check (platform notes).
    return testing_support::RunUnderXvfb(DRONE_GAME_BINARY, args, "1280x720x24", {"LP_NUM_THREADS=2"});
  }

  // Records the flight above and returns its run, moved `dx` metres to the side and `late`
  // seconds later at every goal (so the player's same flight is ahead or behind it).
  GhostRun RecordedBest(double late, double finalLate, float dx) {
    const auto r = Run(FlightScript("at 0 set Drone GhostRecorder.saveTo " + dir + "/own.ghost\n"), {});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("log ghost run saved to " + dir + "/own.ghost"));
    GhostFileResult own = LoadGhostRun(dir + "/own.ghost");
    EXPECT_TRUE(own.run) << own.error;
    if (!own.run) return {};
    GhostRun best = *own.run;
    for (double& t : best.goalTimes) t += late;
    best.finalTime += finalLate;
    for (GhostPose& p : best.poses) p.position.x += dx;
    std::string error;
    EXPECT_TRUE(SaveGhostRun(dir + "/best.ghost", best, error)) << error;
    return best;
  }

  std::string dir;
};

TEST_F(GhostRun_, ARecordedTrialIsAGhostFileTheNextTrialFliesOnItsTrackInGameTime) {
  const GhostRun best = RecordedBest(0.0, 0.0, 4.0f);
  ASSERT_EQ(best.level, "Park");
  ASSERT_EQ(best.goalTimes.size(), static_cast<std::size_t>(kParkGoals));
  EXPECT_NEAR(best.goalTimes.front(), 2.0, 0.1) << "the first goal, flown 2 s in";
  EXPECT_NEAR(best.step, 0.02, 1e-6);

  const double times[] = {0.5, 1.0, 1.7, 2.6, 5.05};
  std::string prints;
  for (double t : times) prints += "at " + std::to_string(t) + " print \"Ghost Drone\"\n";
  const auto r = Run(prints + FlightScript(""), {"--ghost", dir + "/best.ghost"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = r.Lines("object Ghost Drone");
  ASSERT_EQ(lines.size(), std::size(times)) << r.out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "object Ghost Drone active=1 pos=(%f,%f,%f)", &x, &y, &z), 3) << lines[i];
    // The pose of a whole number of steps into the run, within a step or two of the print's time
    // (the frame's steps have run when the runner prints).
    const int around = static_cast<int>(std::lround(times[i] / best.step));
    double nearest = 1e9;
    for (int k = around - 2; k <= around + 2; ++k) {
      nearest = std::min<double>(nearest, engine::Distance(engine::Vec3(x, y, z), best.PoseAt(k * best.step).position));
    }
    EXPECT_LT(nearest, 2e-3) << lines[i] << " at " << times[i];
  }
}

TEST_F(GhostRun_, PicturesShowTheGhostBesideThePlayerTheSplitAndTheSummaryDelta) {
  // The best run was 0.3 s faster to every goal and 0.8 s slower at the finish.
  RecordedBest(-0.3, 0.8, 4.5f);
  const std::string shots = "at 1.2 screenshot " + dir + "/@beside.png\nat 5.3 screenshot " + dir +
                            "/@split.png\nat 16.9 screenshot " + dir + "/@summary.png\n";
  auto named = [&](const std::string& tag) {
    std::string s = shots;
    for (std::size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, tag);
    return s;
  };
  const auto with = Run(named("ghost-") + FlightScript(""), {"--ghost", dir + "/best.ghost"}, true);
  ASSERT_EQ(with.exitCode, 0) << with.err;
  const auto without = Run(named("plain-") + FlightScript(""), {}, true);
  ASSERT_EQ(without.exitCode, 0) << without.err;

  const PngPicture ghost = LoadPng(dir + "/ghost-beside.png");
  const PngPicture plain = LoadPng(dir + "/plain-beside.png");
  ASSERT_TRUE(ghost.pixels && plain.pixels) << with.out;
  // What the ghost adds: a drone-sized shape to the right of the player, who is in the middle.
  testing_support::Box box{1280, 720, -1, -1};
  int changed = 0;
  for (int y = 0; y < 720; ++y) {
    for (int x = 0; x < 1280; ++x) {
      const auto a = ghost.At(x, y), b = plain.At(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 24) continue;
      ++changed;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  EXPECT_GT(changed, 300) << "the ghost is seen";
  EXPECT_GT(box.centreX(), 700) << "right of the player";
  EXPECT_LT(box.width(), 400) << "one drone, nothing else changed";
  EXPECT_GT(box.top, 150);
  EXPECT_LT(box.bottom, 600);

  // The split beside the clock: red, behind.
  const PngPicture split = LoadPng(dir + "/ghost-split.png");
  const PngPicture noSplit = LoadPng(dir + "/plain-split.png");
  ASSERT_TRUE(split.pixels && noSplit.pixels);
  auto red = [](std::array<int, 3> c) { return c[0] > 200 && c[1] < 120 && c[2] < 120; };
  auto green = [](std::array<int, 3> c) { return c[1] > 180 && c[0] < 140 && c[2] < 150; };
  const testing_support::Box beside{780, 20, 1060, 90};
  const auto splitText = testing_support::Bounds(split, beside, red);
  ASSERT_TRUE(splitText) << "a red split beside the clock";
  EXPECT_GT(splitText->width(), 80) << "\"+0.30\" is five characters";
  EXPECT_FALSE(testing_support::Bounds(noSplit, beside, red)) << "no split without a best run";

  // The summary's delta: green, ahead, in the gap under the times.
  const PngPicture summary = LoadPng(dir + "/ghost-summary.png");
  ASSERT_TRUE(summary.pixels);
  const auto delta = testing_support::Bounds(summary, {300, 320, 980, 370}, green);
  ASSERT_TRUE(delta) << "a green delta on the summary";
  EXPECT_GT(delta->width(), 300) << "\"Against the best run: -0.80\"";
}

TEST_F(GhostRun_, ABadGhostFileIsRefusedWithItsProblemBeforeAnythingRuns) {
  const std::string pose = "pose 0 1 2 1 0 0 0 4\n";
  struct Case {
    std::string text;  // empty: no file at all
    std::string message;
  } cases[] = {
      {"", "bad.ghost: no such ghost file"},
      {"drone-ghost 7\n", "bad.ghost:1: version 7 is newer than this game reads (1)"},
      {"drone-ghost 1\nlevel Park\ndrone 0\nstep 0.02\ntime 3\npose 0 nan 0 1 0 0 0 1\n", "bad.ghost:6: pose y:"},
      {"PK\x03\x04 a zip\n", "bad.ghost:1: not a ghost file"},
  };
  for (const Case& c : cases) {
    const std::string file = dir + "/bad.ghost";
    std::filesystem::remove(file);
    if (!c.text.empty()) testing_support::WriteFile(file, c.text);
    const auto r = RunProgram(DRONE_GAME_BINARY, {"--headless", "--scene", "Park", "--frames", "2", "--ghost", file});
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_THAT(r.err, HasSubstr("drone-game: --ghost: " + dir + "/" + c.message));
    EXPECT_EQ(r.out, "") << "nothing ran";
  }
}

}  // namespace
}  // namespace game::test
