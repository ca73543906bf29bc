#pragma once
// Poses read back from the runner's `print OBJECT` lines.

#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "tests/support/RunProgram.h"

namespace game::test {

struct Pose {
  engine::Vec3 position{0.0f};
  engine::Vec3 euler{0.0f};
  engine::Vec3 velocity{0.0f};  // zero where the line has no `vel=`
};

// "object NAME active=1 pos=(x,y,z) euler=(a,b,c) [vel=(u,v,w)]"; a line of another shape fails
// the test.
Pose ParsePose(const std::string& line);
// Every pose printed for `object`, in order.
std::vector<Pose> Poses(const testing_support::ProgramResult& r, const std::string& object);

}  // namespace game::test
