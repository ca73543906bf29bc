// The drone stays in the world, in every level, through the game binary and its runner: drops
// from many heights land and stay on the ground, dives of the fastest drone at its top speed end
// on the ground, the edge of a fixed level turns the drone back with a message, and only a drone
// put out of the world on purpose is brought back to its take-off point.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/core/DroneInfo.h"
#include "tests/game/support/PrintedPose.h"
#include "tests/support/RunProgram.h"

namespace {

using testing::HasSubstr;
using testing_support::ProgramResult;
using testing_support::RunProgram;

const char* const kLevels[] = {"Park", "Industrial", "Hills", "Skatepark", "Forest"};
const char* const kFixedLevels[] = {"Park", "Industrial", "Skatepark", "Forest"};
constexpr const char* kSafetyNet = "the drone left the level";
constexpr const char* kTurnBack = "Turn back: the edge of the level";

struct Sample {
  double x = 0, y = 0, z = 0;
  double vx = 0, vy = 0, vz = 0;
  double Speed() const { return std::sqrt(vx * vx + vy * vy + vz * vz); }
};

// The drone's samples, from the runner's `print Drone` lines, in order.
std::vector<Sample> Samples(const ProgramResult& r) {
  std::vector<Sample> out;
  for (const game::test::Pose& p : game::test::Poses(r, "Drone")) {
    out.push_back({p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y, p.velocity.z});
  }
  return out;
}

// A level's bounds as its scenery sets them: the half size of the flying area (0: no edge), the
// soft wall's depth and the floor below every ground.
struct Bounds {
  double half = 0, margin = 80, floorY = -50;
};
Bounds ReadBounds(const std::string& level) {
  std::ifstream in(std::string(DRONE_CONTENT_DIR) + "/templates/Levels/" + level + "Scenery.toml");
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  Bounds b;
  auto read = [&s](const std::string& key, double& value) {
    const auto at = s.find(key + " = ");
    if (at != std::string::npos) value = std::strtod(s.c_str() + at + key.size() + 3, nullptr);
  };
  read("halfWidth", b.half);
  read("softMargin", b.margin);
  read("floorY", b.floorY);
  return b;
}

// The fastest drone of the catalogue.
game::DroneInfo Fastest() {
  game::DroneInfo best = game::DroneInfo::GetDroneInfo(game::Drone::Micro_CX);
  for (int d = 0; d <= 7; ++d) {
    const game::DroneInfo info = game::DroneInfo::GetDroneInfo(static_cast<game::Drone>(d));
    if (info.Speed > best.Speed) best = info;
  }
  return best;
}

class Runner {
 public:
  Runner() : dir_(testing_support::MakeTempDir("world")) {}
  ~Runner() { std::filesystem::remove_all(dir_); }
  // Flies `level` with the given drone (none: the first one).
  ProgramResult Play(const std::string& level, const std::string& script, std::optional<int> drone = std::nullopt) {
    if (drone) testing_support::WriteFile(dir_ + "/prefs.toml", fmt::format("[int]\nCurrentDrone = {}\n", *drone));
    testing_support::WriteFile(dir_ + "/script.txt", script);
    return RunProgram(DRONE_GAME_BINARY, {"--headless", "--scene", level, "--mode", "timetrial", "--script",
                                          dir_ + "/script.txt", "--prefs", dir_ + "/prefs.toml", "--seed", "7"});
  }

 private:
  std::string dir_;
};

// Prints the drone every `every` seconds from `from` to `to`.
std::string PrintEvery(double from, double to, double every) {
  std::string s;
  for (double t = from; t <= to + 1e-9; t += every) s += fmt::format("at {:.2f} print Drone\n", t);
  return s;
}

// --- Drops: throttle held for a while, then let go ------------------------------------------

struct Drop {
  const char* level;
  double hold;  // seconds of full throttle from t = 1
};

class DropFromHeight : public testing::TestWithParam<Drop> {};

TEST_P(DropFromHeight, TheDroneLandsWhereItRoseAndStaysOnTheGround) {
  const Drop& c = GetParam();
  Runner runner;
  const double up = 1.0 + c.hold;
  auto r = runner.Play(c.level, fmt::format("at 0.9 print Drone\nat 1 key down Space\nat {:.2f} key up Space\n", up) +
                                    PrintEvery(1.0, 30.0, 0.1) + "at 30 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto s = Samples(r);
  ASSERT_GT(s.size(), 250u);
  const Sample start = s.front();
  double top = start.y, lowest = start.y;
  for (const Sample& p : s) top = std::max(top, p.y), lowest = std::min(lowest, p.y);
  EXPECT_GT(top, start.y + 5.0 * c.hold) << "it should have climbed";
  EXPECT_GT(lowest, start.y - 0.3) << "below the ground it took off from";
  const Sample end = s.back();
  EXPECT_NEAR(end.y, start.y, 0.3);
  EXPECT_NEAR(end.x, start.x, 0.5);
  EXPECT_NEAR(end.z, start.z, 0.5);
  EXPECT_LT(end.Speed(), 1.0) << "still moving: " << end.vy;
  EXPECT_THAT(r.Lines("log "), testing::Not(testing::Contains(HasSubstr(kSafetyNet))));
}

std::vector<Drop> Drops() {
  std::vector<Drop> out;
  for (const char* level : kLevels) {
    for (const double hold : {0.3, 1.0, 2.0, 3.0, 4.3, 4.6, 6.0}) out.push_back({level, hold});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, DropFromHeight, testing::ValuesIn(Drops()),
                         [](const testing::TestParamInfo<Drop>& param) {
                           return fmt::format("{}_{}ms", param.param.level, static_cast<int>(param.param.hold * 1000));
                         });

// --- Dives of the fastest drone, nose up and throttle down: forward and down at top speed -----

struct Dive {
  const char* level;
  int heading;  // degrees
};

class DiveAtTopSpeed : public testing::TestWithParam<Dive> {};

TEST_P(DiveAtTopSpeed, EndsOnTheGround) {
  const Dive& c = GetParam();
  const game::DroneInfo fastest = Fastest();
  Runner runner;
  std::string script = "at 0.4 print Drone\n";
  auto first = runner.Play(c.level, script + "at 0.4 quit\n", static_cast<int>(fastest.DroneName));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const auto rest = Samples(first);
  ASSERT_EQ(rest.size(), 1u);
  // From 90 above the take-off point.
  script += fmt::format("at 0.5 set Drone position {:.3f} {:.3f} {:.3f}\nat 0.5 set Drone rotation 300 {} 0\n",
                        rest[0].x, rest[0].y + 90.0, rest[0].z, c.heading);
  script += "at 0.5 key down LeftControl\nat 0.5 key down S\nat 7 key up LeftControl\nat 7 key up S\n";
  // Let go after six and a half seconds; it coasts on over the hills for a while.
  auto r = runner.Play(c.level, script + PrintEvery(0.6, 22.0, 0.05) + "at 22 quit\n",
                       static_cast<int>(fastest.DroneName));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto s = Samples(r);
  ASSERT_GT(s.size(), 200u);
  double fastestSeen = 0;
  for (const Sample& p : s) fastestSeen = std::max(fastestSeen, p.Speed());
  // Nose up and throttle down the drone dives out at about three quarters of its top speed in
  // the vertical speed floor; a hill in the way may end it a little sooner.
  EXPECT_GT(fastestSeen, 0.6 * fastest.Speed) << "not a dive at top speed";
  const Sample end = s.back();
  // Settled, or at most creeping down a slope of the hills: not falling.
  EXPECT_LT(end.Speed(), 5.0) << "still moving at (" << end.x << ", " << end.y << ", " << end.z << ")";
  EXPECT_GT(end.vy, -2.0);
  EXPECT_GT(end.y, ReadBounds(c.level).floorY + 40.0);
  if (ReadBounds(c.level).half > 0) {
    EXPECT_GT(end.y, -6.0) << "under the level's ground";
  }
  EXPECT_THAT(r.Lines("log "), testing::Not(testing::Contains(HasSubstr(kSafetyNet))));
}

std::vector<Dive> Dives() {
  std::vector<Dive> out;
  for (const char* level : kLevels) {
    for (const int heading : {0, 90, 180, 270}) out.push_back({level, heading});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, DiveAtTopSpeed, testing::ValuesIn(Dives()),
                         [](const testing::TestParamInfo<Dive>& param) {
                           return fmt::format("{}_heading{}", param.param.level, param.param.heading);
                         });

// --- The edge of a fixed level --------------------------------------------------------------

class LevelEdge : public testing::TestWithParam<Dive> {};

TEST_P(LevelEdge, TurnsTheDroneBackWithAMessageBeforeItsGroundEnds) {
  const Dive& c = GetParam();
  const Bounds bounds = ReadBounds(c.level);
  ASSERT_GT(bounds.half, bounds.margin) << "a fixed level has an edge";
  const game::DroneInfo fastest = Fastest();
  // High above the ground, 120 short of the soft wall, diving out at top speed.
  const double rad = c.heading * 3.14159265358979 / 180.0;
  const double reach = bounds.half - bounds.margin - 420.0;
  std::string script = fmt::format("at 0.5 set Drone position {:.3f} 96 {:.3f}\nat 0.5 set Drone rotation 300 {} 0\n",
                                   reach * std::sin(rad), reach * std::cos(rad), c.heading);
  script += "at 0.5 key down LeftControl\nat 0.5 key down S\n";
  for (double t = 0.6; t <= 12.0; t += 0.05) {
    script += fmt::format("at {:.2f} print Drone\nat {:.2f} print \"HUD Message\" Text.text\n", t, t);
  }
  Runner runner;
  auto r = runner.Play(c.level, script + "at 12 quit\n", static_cast<int>(fastest.DroneName));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto s = Samples(r);
  ASSERT_GT(s.size(), 200u);
  double out = 0, fastestSeen = 0;
  for (const Sample& p : s) {
    out = std::max(out, std::abs(p.x * std::sin(rad) + p.z * std::cos(rad)));
    fastestSeen = std::max(fastestSeen, p.Speed());
  }
  EXPECT_GT(fastestSeen, 0.7 * fastest.Speed);
  EXPECT_GT(out, bounds.half - bounds.margin) << "never reached the soft wall";
  EXPECT_LT(out, bounds.half + 5.0) << "through the soft wall";
  const Sample end = s.back();
  EXPECT_LT(std::abs(end.x * std::sin(rad) + end.z * std::cos(rad)), bounds.half + 5.0);
  EXPECT_GT(end.y, -6.0);
  EXPECT_THAT(r.Lines("field HUD Message Text.text = "),
              testing::Contains(std::string("field HUD Message Text.text = ") + kTurnBack));
  EXPECT_THAT(r.Lines("log "), testing::Not(testing::Contains(HasSubstr(kSafetyNet))));
}

std::vector<Dive> Edges() {
  std::vector<Dive> out;
  for (const char* level : kFixedLevels) {
    for (const int heading : {0, 90, 180, 270}) out.push_back({level, heading});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelEdge, testing::ValuesIn(Edges()),
                         [](const testing::TestParamInfo<Dive>& param) {
                           return fmt::format("{}_heading{}", param.param.level, param.param.heading);
                         });

// --- The safety net -------------------------------------------------------------------------

class SafetyNet : public testing::TestWithParam<const char*> {};

TEST_P(SafetyNet, ADroneOutOfTheWorldIsBroughtBackToItsTakeOffPointWithAMessage) {
  const std::string level = GetParam();
  const Bounds bounds = ReadBounds(level);
  Runner runner;
  std::string script = "at 0.5 print Drone\n";
  // Below every ground; then (fixed levels) far past the edge, high up; then far away in Hills.
  script += fmt::format("at 1 set Drone position 10 {:.1f} 10\nat 1.1 print Drone\n", bounds.floorY - 5.0);
  script += "at 1.1 print \"HUD Message\" Text.text\n";
  const double far = bounds.half > 0 ? bounds.half + 400.0 : 5000.0;
  script += fmt::format("at 2 set Drone position {:.1f} 150 30\nat 2.1 print Drone\nat 2.2 quit\n", far);
  auto r = runner.Play(level, script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto s = Samples(r);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_NEAR(s[1].x, s[0].x, 0.5);
  EXPECT_NEAR(s[1].y, s[0].y, 1.0);  // it may have settled a little since it took off
  EXPECT_NEAR(s[1].z, s[0].z, 0.5);
  EXPECT_LT(s[1].Speed(), 2.0);
  EXPECT_THAT(r.Lines("field HUD Message"), testing::ElementsAre("field HUD Message Text.text = Back to the start"));
  const auto net = [&] {
    std::vector<std::string> lines;
    for (const std::string& l : r.Lines("log ")) {
      if (l.find(kSafetyNet) != std::string::npos) lines.push_back(l);
    }
    return lines;
  }();
  ASSERT_GE(net.size(), 1u);
  EXPECT_THAT(net[0], HasSubstr(fmt::format("at (10.0, {:.1f}, 10.0); back at its take-off point", bounds.floorY - 5.0)));
  if (bounds.half > 0) {
    // Far outside: back again.
    EXPECT_EQ(net.size(), 2u);
    EXPECT_NEAR(s[2].x, s[0].x, 0.5);
    EXPECT_NEAR(s[2].z, s[0].z, 0.5);
  } else {
    // The streamed ground has no edge: far away is still in the world.
    EXPECT_EQ(net.size(), 1u);
    EXPECT_NEAR(s[2].x, far, 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, SafetyNet, testing::ValuesIn(kLevels));

}  // namespace
