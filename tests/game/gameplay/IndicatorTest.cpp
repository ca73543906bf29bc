// The goal arrow: where it sits for a goal off screen (edges, corners, behind the camera), when it
// hides, which way it points, and how it picks up the next goal.

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/gameplay/Indicator.h"
#include "tests/game/gameplay/GameplayTestSupport.h"

namespace game::test {
namespace {

using engine::Vec3;

// Compares the straight-line distance, so the tolerance covers all three axes together.
bool Near(Vec3 a, Vec3 b, float tolerance = 1e-3f) { return engine::Distance(a, b) < tolerance; }

TEST(IndicatorPlacement, ClampsOffScreenGoalsInsideTheEdgesAndMirrorsThoseBehind) {
  const float w = 1280, h = 720;
  struct Case {
    const char* what;
    Vec3 s, expected;
  } cases[] = {
      {"on screen: where it is", {600, 300, 40}, {600, 300, 40}},
      {"right of the view at mid height", {1400, 360, 50}, {1255, 360, 0}},
      {"left of the view", {-300, 200, 50}, {25, 200, 0}},
      {"above and to the left: the top-left corner", {-100, 800, 30}, {25, 695, 0}},
      {"below and to the right: the bottom-right corner", {2000, -50, 30}, {1255, 25, 0}},
      {"behind the camera: placed from the mirrored point", {w + 100, h / 2, -10}, {25, 25, 0}},
      {"behind, mirrored below and left of the screen", {600, 300, -5}, {25, 25, 0}},
      {"on the edge: not clamped", {0, 720, 8}, {0, 720, 8}},
  };
  // Clamped points stay 25 pixels inside the edges: x = 1400 becomes 1280 - 25 = 1255, and depth
  // becomes 0. Points on screen keep their depth. Behind the camera, x and y change sign about the
  // screen's origin, not its middle: (1380, 360) becomes (-1380, -360), which is below both lower
  // limits and lands at (25, 25).
  for (const Case& c : cases) {
    const Vec3 p = Indicator::Placement(c.s, w, h);
    EXPECT_TRUE(Near(p, c.expected)) << c.what << ": (" << p.x << ", " << p.y << ", " << p.z << ")";
  }
}

class IndicatorTest : public GameplayTest {
 protected:
  Indicator& arrow() { return world.Get<Indicator>("Indicator"); }
  bool Shown() { return world.Get<engine::Image>("Indicator").enabled(); }
  // Taken from the drone on each call, so the tests measure against the camera in use.
  engine::Camera& camera() { return *drone().CurrentCamera; }
  // Moves the current goal to a point in the camera's frame (x right, y up, z ahead) and runs a
  // frame so the arrow follows.
  void PlaceGoal(Vec3 inCameraFrame) {
    // Needs a goal in the scene. Offsets run along the camera's own axes, so they hold whichever
    // way it faces.
    engine::SceneObject* goal = Goals().front();
    const engine::Transform& eye = camera().transform();
    goal->transform().SetPosition(eye.position() + eye.right() * inCameraFrame.x + eye.up() * inCameraFrame.y +
                                  eye.forward() * inCameraFrame.z);
    world.Frame();
  }
};

TEST_F(IndicatorTest, FreeFlightNeverShowsTheArrow) {
  Start(GameMode::FREE);
  // Checks every one of 30 frames, so that even a brief flash of the arrow would fail.
  for (int i = 0; i < 30; ++i) {
    world.Frame();
    EXPECT_FALSE(Shown());
  }
  EXPECT_EQ(arrow().Target.get(), nullptr);
}

TEST_F(IndicatorTest, TheScreenRectangleIncludesItsEdgesAndIgnoresDepth) {
  Start(GameMode::FREE);
  // The size comes from the camera, so the limits hold at any resolution.
  const float w = camera().pixelWidth(), h = camera().pixelHeight();
  EXPECT_TRUE(arrow().IsOnScreen(Vec3(0, h / 2, 10)));
  EXPECT_TRUE(arrow().IsOnScreen(Vec3(w, 0, 10)));
  EXPECT_TRUE(arrow().IsOnScreen(Vec3(w / 2, h, -10))) << "behind the camera still counts by x and y";
  EXPECT_FALSE(arrow().IsOnScreen(Vec3(-0.5f, h / 2, 10)));
  EXPECT_FALSE(arrow().IsOnScreen(Vec3(w / 2, h + 0.5f, 10)));
}

TEST_F(IndicatorTest, HiddenForAGoalInViewOrStraightBehindShownAtTheEdgePointingAtOneOffScreen) {
  Start(GameMode::CIRCUIT);
  world.Frame();  // the arrow picks up the first goal
  ASSERT_NE(arrow().Target.get(), nullptr);
  const float w = camera().pixelWidth(), h = camera().pixelHeight();

  PlaceGoal(Vec3(0, 0, 40));
  EXPECT_FALSE(Shown()) << "in front, in view";
  PlaceGoal(Vec3(0, 0, -40));
  EXPECT_FALSE(Shown()) << "straight behind projects onto the screen's middle";

  // 200 to the side at 40 ahead is about 79 degrees off the camera's axis, well outside the view.
  PlaceGoal(Vec3(200, 0, 40));
  EXPECT_TRUE(Shown());
  // A reference, so after the next PlaceGoal it reads the arrow's new position.
  const engine::Transform& t = world.Object("Indicator").transform();
  EXPECT_NEAR(t.position().x, w - 25, 1e-2f);
  EXPECT_NEAR(t.position().y, h / 2, 2.0f) << "at the goal's screen height";
  // The arrow points along its up axis, while its forward axis stays turned along the screen's
  // depth.
  EXPECT_TRUE(Near(t.up(), Vec3(1, 0, 0), 0.02f)) << "pointing right";
  EXPECT_TRUE(Near(t.forward(), Vec3(0, 0, 1), 1e-3f)) << "facing the viewer";

  // Off screen both to the left and above, so both coordinates are clamped. Only x and y are
  // compared, then the signs of the direction.
  PlaceGoal(Vec3(-400, 300, 40));
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(Near(Vec3(t.position().x, t.position().y, 0), Vec3(25, h - 25, 0), 1e-2f)) << "top-left corner";
  EXPECT_LT(t.up().x, 0.0f);
  EXPECT_GT(t.up().y, 0.0f) << "pointing up and left";
}

TEST_F(IndicatorTest, AfterAGoalIsFlownTheArrowTakesTheNextOneAFrameLater) {
  Start(GameMode::CIRCUIT);
  world.Frame();
  FlyThroughCurrentGoal();  // returns in the frame the next goal appears
  // The old target went with its goal, and the arrow has not yet looked for another. The next
  // frame lets it find the new goal.
  EXPECT_EQ(arrow().Target.get(), nullptr);
  EXPECT_FALSE(Shown());
  world.Frame();
  ASSERT_EQ(Goals().size(), 1u);
  EXPECT_EQ(arrow().Target.get(), Goals().front());
}

}  // namespace
}  // namespace game::test
