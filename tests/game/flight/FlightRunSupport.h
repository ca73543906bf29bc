#pragma once
// Flights through the game binary on the flight field: a script played, the drone's printed
// states read back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace flight_run {

struct State {
  float pos[3] = {0, 0, 0}, euler[3] = {0, 0, 0}, vel[3] = {0, 0, 0};
  // World-up component of the body's up axis: 1 level, -1 upside down (yaw, then pitch x about
  // the right axis, then roll z about the forward axis).
  float UpY() const {
    constexpr float kDeg = 3.14159265f / 180.0f;
    return std::cos(euler[0] * kDeg) * std::cos(euler[2] * kDeg);
  }
};

// "object Drone active=1 pos=(x,y,z) euler=(x,y,z) vel=(x,y,z)"
inline State Parse(const std::string& line) {
  State s;
  const int read = std::sscanf(
      line.c_str(), "object Drone active=%*d pos=(%f,%f,%f) euler=(%f,%f,%f) vel=(%f,%f,%f)", &s.pos[0],
      &s.pos[1], &s.pos[2], &s.euler[0], &s.euler[1], &s.euler[2], &s.vel[0], &s.vel[1], &s.vel[2]);
  EXPECT_EQ(read, 9) << line;
  return s;
}

// Plays `script` on the flight field (seed 5, the saved state in `dir`) and returns each
// "print Drone" state in order.
inline std::vector<State> FlyOnField(const std::string& dir, const std::string& script) {
  testing_support::WriteFile(dir + "/fly.txt", script);
  auto r = testing_support::RunProgram(
      DRONE_GAME_BINARY, {"--headless", "--content", DRONE_GAME_FIXTURES_DIR, "--scene", "FlightField", "--script",
                          dir + "/fly.txt", "--prefs", dir + "/prefs.toml", "--seed", "5"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<State> states;
  for (const std::string& line : r.Lines("object Drone ")) states.push_back(Parse(line));
  return states;
}

}  // namespace flight_run
