/*
 * Turns the runner's printed object lines back into poses by scanning their text, one pose per
 * matching line, so tests can compare numbers.
 */
#include "tests/game/support/PrintedPose.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace game::test {

Pose ParsePose(const std::string& line) {
  Pose p;
  const auto at = line.find("pos=(");
  EXPECT_NE(at, std::string::npos) << line;
  // EXPECT does not stop the function, so a line without a position leaves here with an all-zero
  // pose.
  if (at == std::string::npos) return p;
  // sscanf counts the fields it filled: 9 with a velocity, 6 when the line ends after euler, which
  // leaves the velocity at zero.
  const int read = std::sscanf(line.c_str() + at, "pos=(%f,%f,%f) euler=(%f,%f,%f) vel=(%f,%f,%f)", &p.position.x,
                               &p.position.y, &p.position.z, &p.euler.x, &p.euler.y, &p.euler.z, &p.velocity.x,
                               &p.velocity.y, &p.velocity.z);
  EXPECT_GE(read, 6) << line;
  return p;
}

std::vector<Pose> Poses(const testing_support::ProgramResult& r, const std::string& object) {
  std::vector<Pose> poses;
  // The trailing space ends the name, so "Drone" does not also match "Drone2".
  for (const std::string& line : r.Lines("object " + object + " ")) poses.push_back(ParsePose(line));
  return poses;
}

}  // namespace game::test
