// The level's bounds on the flight field: the soft wall's speed rule, what counts as out of the
// world, bad settings named in the log, and a drone brought back from below the ground.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "game/flight/LevelBounds.h"
#include "tests/game/flight/FlightTestSupport.h"
#include "tests/support/MathsAssertions.h"

namespace game::test {
namespace {

using engine::Vec3;
using engine::test::VecNear;

TEST(SoftWall, EasesOutwardSpeedToNothingAtTheEdgeAndTurnsBackBeyondIt) {
  // An edge at 500 with an 80-deep wall: the wall starts at 420 and allows the distance left to
  // the edge over half a second.
  struct Row {
    float d, v, expected;
  } const table[] = {
      {0.0f, 200.0f, 200.0f},     // the middle: untouched
      {420.0f, 200.0f, 200.0f},   // where the wall starts
      {440.0f, 200.0f, 120.0f},   // 60 left: 120 a second at most
      {490.0f, 200.0f, 20.0f},    // 10 left
      {490.0f, 5.0f, 5.0f},       // already slower than the wall allows
      {490.0f, -150.0f, -150.0f}, // flying back in
      {500.0f, 50.0f, 0.0f},      // at the edge
      {504.0f, 0.0f, -8.0f},      // past it: carried back in
      {-440.0f, -200.0f, -120.0f},// the other side, mirrored
      {-504.0f, 0.0f, 8.0f},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(testing::Message() << "d " << row.d << " v " << row.v);
    EXPECT_NEAR(LevelBounds::WallVelocity(row.d, row.v, 500.0f, 80.0f), row.expected, 1e-3f);
  }
}

TEST(SoftWall, OutOfTheWorldIsBelowTheFloorFarOutsideOrNotANumber) {
  LevelBounds bounds;
  bounds.centre = Vec3(100.0f, 0.0f, -50.0f);
  bounds.halfWidth = 500.0f;
  bounds.halfLength = 300.0f;
  bounds.floorY = -50.0f;
  bounds.outsideLimit = 200.0f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    Vec3 p;
    bool out;
  } const table[] = {
      {{100, 10, -50}, false},  {{100, -49.9f, -50}, false}, {{100, -50.1f, -50}, true},
      {{799, 500, -50}, false}, {{801, 10, -50}, true},      {{-601, 10, -50}, true},
      {{100, 10, 449}, false},  {{100, 10, 451}, true},      {{100, 10, -551}, true},
      {{nan, 10, 0}, true},     {{0, inf, 0}, true},         {{0, 10, -inf}, true},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(testing::Message() << row.p.x << ", " << row.p.y << ", " << row.p.z);
    EXPECT_EQ(bounds.OutOfWorld(row.p), row.out);
  }
  // Without an edge only the floor counts.
  bounds.halfWidth = bounds.halfLength = 0.0f;
  EXPECT_FALSE(bounds.OutOfWorld(Vec3(1e6f, 10.0f, -1e6f)));
  EXPECT_TRUE(bounds.OutOfWorld(Vec3(0.0f, -60.0f, 0.0f)));
}

class LevelBoundsOnTheField : public FlightTest {
 protected:
  LevelBounds& Add(void (*configure)(LevelBounds&)) {
    StartWith(Drone::Micro_CX);
    auto* bounds = world.Object("Drone").AddComponent<LevelBounds>();
    configure(*bounds);
    world.Frame();
    return *bounds;
  }
  // Whether a log line since the first `from` holds `fragment`.
  bool LoggedSince(std::size_t from, std::string_view fragment) const {
    const auto& lines = world.logLines();
    for (std::size_t i = from; i < lines.size(); ++i) {
      if (lines[i].find(fragment) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(LevelBoundsOnTheField, BadSettingsAreNamedAndLeaveTheLevelWithoutBounds) {
  struct Row {
    void (*configure)(LevelBounds&);
    const char* message;
  } const table[] = {
      {[](LevelBounds& b) { b.halfWidth = -1.0f; }, "LevelBounds on 'Drone': halfWidth must be 0 or more"},
      {[](LevelBounds& b) { b.halfLength = std::numeric_limits<float>::quiet_NaN(); },
       "LevelBounds on 'Drone': halfLength must be 0 or more"},
      {[](LevelBounds& b) { b.floorY = -std::numeric_limits<float>::infinity(); },
       "LevelBounds on 'Drone': floorY must be a number"},
      {[](LevelBounds& b) { b.outsideLimit = -5.0f; }, "LevelBounds on 'Drone': outsideLimit must be 0 or more"},
      {[](LevelBounds& b) {
         b.halfWidth = b.halfLength = 50.0f;
         b.softMargin = 60.0f;
       },
       "LevelBounds on 'Drone': softMargin must be more than 0 and at most halfWidth and halfLength"},
      {[](LevelBounds& b) { b.softMargin = 0.0f; }, "softMargin must be more than 0"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.message);
    const std::size_t from = world.logLines().size();
    Add(row.configure);  // on a freshly loaded field
    EXPECT_TRUE(LoggedSince(from, row.message));
    EXPECT_TRUE(LoggedSince(from, "; the level has no bounds"));
    // Nothing is enforced: a drone far below stays there.
    drone().transform().SetPosition(Vec3(0.0f, -5000.0f, 0.0f));
    world.Frames(3);
    EXPECT_LT(drone().transform().position().y, -4000.0f);
    EXPECT_FALSE(LoggedSince(from, "the drone left the level"));
  }
}

TEST_F(LevelBoundsOnTheField, ADroneBelowTheFloorComesBackToItsTakeOffPointAtRest) {
  Add([](LevelBounds& b) { b.floorY = -20.0f; });
  const Vec3 start = drone().transform().position();
  drone().transform().SetPosition(start + Vec3(30.0f, -25.0f, 40.0f));
  body().SetVelocity(Vec3(0.0f, -25.0f, 10.0f));
  world.Frames(2);
  EXPECT_TRUE(VecNear(drone().transform().position(), start, 0.1f));
  EXPECT_LT(glm::length(body().velocity()), 0.5f);
  EXPECT_TRUE(world.Logged("the drone left the level at"));
}

}  // namespace
}  // namespace game::test
