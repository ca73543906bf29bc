// The goal arrow: where it sits for a goal off screen (edges, corners, behind the camera), when it
// hides, which way it points, how it keeps clear of the HUD's labels and buttons at every window
// size, and how it picks up the next goal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "game/core/SaveKeys.h"
#include "game/gameplay/HUDMessage.h"
#include "game/gameplay/Indicator.h"
#include "game/gameplay/TouchControls.h"
#include "tests/game/gameplay/GameplayTestSupport.h"

namespace game::test {
namespace {

using engine::Rect2D;
using engine::Vec2;
using engine::Vec3;

// Depth counts as much as x and y, so a clamped placement passes only if its z has also become 0.
// The comparison is strict, and callers checking a rotated axis pass a wider tolerance.
bool Near(Vec3 a, Vec3 b, float tolerance = 1e-3f) { return engine::Distance(a, b) < tolerance; }

// The default margin is 25, so on a 1280 x 720 screen a clamped goal lands at x 25 or 1255 and y
// 25 or 695, with its z set to 0. A point already on screen or exactly on the edge comes back
// untouched, depth included. The cases behind the camera fit a mirror through the screen's origin
// at the bottom left: (1380, 360) becomes (-1380, -360) and clamps to (25, 25), whereas a mirror
// through the middle would have kept y at 360.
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
  for (const Case& c : cases) {
    const Vec3 p = Indicator::Placement(c.s, w, h);
    EXPECT_TRUE(Near(p, c.expected)) << c.what << ": (" << p.x << ", " << p.y << ", " << p.z << ")";
  }
}

// The fourth argument replaces the default margin of 25. With 75, x 5000 clamps to 3840 - 75 =
// 3765 and y -40 rises to 75.
TEST(IndicatorPlacement, TheMarginFollowsTheInterfaceScale) {
  const Vec3 p = Indicator::Placement({5000, -40, 20}, 3840, 2160, 75);
  EXPECT_TRUE(Near(p, Vec3(3765, 75, 0))) << p.x << ", " << p.y;
}

// The arrow's centre runs on a track 20 inside the screen, here x 20 to 980 and y 20 to 580, and
// each label is widened by the radius of 10. The top label therefore blocks x 390 to 610. From x
// 450 the left end is 60 away and the right end 160, so 390 wins. In the corner, going down to y
// 510 costs 70 and going left to x 890 costs 90, so the arrow goes down.
TEST(IndicatorClearance, SlidesAlongTheEdgeToTheNearestFreePlace) {
  const Vec2 screen{1000, 600};
  const float inset = 20, r = 10;
  // A label at the top centre and one in the top-right corner.
  const std::vector<Rect2D> hud = {{{400, 560}, {600, 600}}, {{900, 520}, {1000, 600}}};
  struct Case {
    const char* what;
    Vec2 p, expected;
  } cases[] = {
      {"free: stays", {300, 580}, {300, 580}},
      {"free on the left side: stays", {20, 300}, {20, 300}},
      {"under the top label, nearer its left end", {450, 580}, {390, 580}},
      {"under the top label, nearer its right end", {580, 580}, {610, 580}},
      {"in the top-right corner: down the right side", {980, 580}, {980, 510}},
      {"inside the screen under a label: out to the track first", {480, 575}, {390, 580}},
  };
  for (const Case& c : cases) {
    const Vec2 q = Indicator::ClearOf(c.p, screen, inset, r, hud);
    // The tolerance lets the result stop slightly beyond the exact contact point. Stopping short
    // of it still fails, because the overlap check below has no tolerance.
    EXPECT_NEAR(q.x, c.expected.x, 0.6f) << c.what;
    EXPECT_NEAR(q.y, c.expected.y, 0.6f) << c.what;
    for (const Rect2D& o : hud) {
      // Strict comparisons let the arrow touch a label: at x 390 its right side is at 400, exactly
      // where the top label begins.
      const bool overlaps = q.x + r > o.min.x && q.x - r < o.max.x && q.y + r > o.min.y && q.y - r < o.max.y;
      EXPECT_FALSE(overlaps) << c.what;
    }
  }
}

// With no free place to slide to, the input must come back exactly, which is why this compares
// with equality and not a tolerance.
TEST(IndicatorClearance, ATrackCoveredAllRoundLeavesThePlaceAsItIs) {
  const std::vector<Rect2D> everywhere = {{{-10, -10}, {1010, 610}}};
  const Vec2 q = Indicator::ClearOf({450, 580}, {1000, 600}, 20, 10, everywhere);
  EXPECT_EQ(q, Vec2(450, 580));
}

// Adds access to the arrow and a way to put the goal anywhere relative to the view, so tests can
// state a direction without knowing where the drone or its camera is.
class IndicatorTest : public GameplayTest {
 protected:
  Indicator& arrow() { return world.Get<Indicator>("Indicator"); }
  // Visibility is read from the image's enabled flag and not from the object's active state.
  bool Shown() { return world.Get<engine::Image>("Indicator").enabled(); }
  engine::Camera& camera() { return *drone().CurrentCamera; }
  // Moves the current goal to a point in the camera's frame (x right, y up, z ahead) and runs a
  // frame so the arrow follows.
  void PlaceGoal(Vec3 inCameraFrame) {
    // Takes the first goal without checking that there is one, so a test must start a circuit
    // before calling this.
    engine::SceneObject* goal = Goals().front();
    const engine::Transform& eye = camera().transform();
    // The offset is measured along the camera's own axes as they are before the frame runs: (200,
    // 0, 40) is 200 to its right and 40 ahead, whichever way the drone faces.
    goal->transform().SetPosition(eye.position() + eye.right() * inCameraFrame.x + eye.up() * inCameraFrame.y +
                                  eye.forward() * inCameraFrame.z);
    world.Frame();
  }
};

TEST_F(IndicatorTest, FreeFlightNeverShowsTheArrow) {
  Start(GameMode::FREE);
  // Checked after each frame, so an arrow that flashes up briefly fails as well as one that stays.
  for (int i = 0; i < 30; ++i) {
    world.Frame();
    EXPECT_FALSE(Shown());
  }
  EXPECT_EQ(arrow().Target.get(), nullptr);
}

// Both limits are inclusive, and half a pixel outside is already off screen. Ignoring depth is
// what keeps the arrow hidden for a goal straight behind, which projects inside the rectangle.
TEST_F(IndicatorTest, TheScreenRectangleIncludesItsEdgesAndIgnoresDepth) {
  Start(GameMode::FREE);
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

  PlaceGoal(Vec3(200, 0, 40));
  EXPECT_TRUE(Shown());
  // This reference is kept and read again after the goal moves to the upper left, so it shows the
  // arrow's new position then.
  const engine::Transform& t = world.Object("Indicator").transform();
  EXPECT_NEAR(t.position().x, w - 25, 1e-2f);
  EXPECT_NEAR(t.position().y, h / 2, 2.0f) << "at the goal's screen height";
  // The image's local up axis is the way the arrow points, so pointing right means up is (1, 0,
  // 0).
  EXPECT_TRUE(Near(t.up(), Vec3(1, 0, 0), 0.02f)) << "pointing right";
  EXPECT_TRUE(Near(t.forward(), Vec3(0, 0, 1), 1e-3f)) << "facing the viewer";

  PlaceGoal(Vec3(-400, 300, 40));
  EXPECT_TRUE(Shown());
  const engine::Rect2D score = world.Get<engine::RectLayout>("Score").worldRect();
  // Without the score in the way the arrow would sit at (25, h - 25). It keeps its x and gives up
  // height, and the next two checks bound how far it may drop.
  EXPECT_NEAR(t.position().x, 25, 1e-2f) << "the top-left corner holds the score: down the left edge";
  EXPECT_LT(t.position().y, score.min.y);
  EXPECT_GT(t.position().y, score.min.y - 60) << "just below the score";
  EXPECT_LT(t.up().x, 0.0f);
  EXPECT_GT(t.up().y, 0.0f) << "pointing up and left";
}

// Every goal direction at every window size from 800 x 600 to 3840 x 2160 and 4:3 to 21:9, with
// the touch controls hidden and shown: the arrow is on screen, points at the goal and overlaps
// none of the HUD's labels and buttons.
TEST_F(IndicatorTest, KeepsClearOfTheHudAtEveryWindowSizeAndDirection) {
  Start(GameMode::CIRCUIT);
  world.Frame();
  ASSERT_NE(arrow().Target.get(), nullptr);
  const Vec2 sizes[] = {{800, 600}, {1024, 768}, {1280, 720}, {1600, 1200}, {1920, 1080},
                        {2560, 1080}, {3440, 1440}, {3840, 2160}, {2560, 1600}};
  const Vec3 directions[] = {
      {0, 300, 40},    {12, 300, 40},  {-12, 300, 40}, {-400, 300, 40}, {400, 300, 40}, {-400, 0, 40},
      {400, 0, 40},    {-400, -300, 40}, {0, -300, 40}, {400, -300, 40}, {-60, 300, 40}, {60, 300, 40},
      {-180, 300, 40}, {180, 300, 40}, {400, 150, 40}, {-400, 150, 40}, {200, 50, -40}, {-200, -100, -40},
  };
  const char* const hud[] = {"Label Time",    "Score",          "Score Caption",  "HUD Message",
                             "Button Pause",  "Button Help",    "Button Hover",   "Button Camera",
                             "Left Joystick", "Right Joystick"};
  auto& controls = world.Get<TouchControls>("Game HUD");
  ASSERT_NE(controls.controls.get(), nullptr);
  int checked = 0;
  for (int shown = 0; shown < 2; ++shown) {
    // 1 stores the choice of always and 2 of never, so neither pass depends on what input came
    // before.
    world.prefs().SetInt(keys::TouchControls, shown ? 1 : 2);
    world.Object("Button Hover").SetActive(true);  // a drone that can hover: every button there
    for (const Vec2 size : sizes) {
      world.engine().renderer().SetScreenSize(size);
      world.Get<HUDMessage>("HUD Message").SetText("Score +25");
      world.Run(0.5);  // laid out for the new size; the message's flash has settled
      // Stops the test if the camera has not taken the new size, since the checks below compare
      // against that size.
      ASSERT_EQ(camera().pixelWidth(), size.x);
      for (const Vec3 dir : directions) {
        PlaceGoal(dir);
        const std::string what = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + " goal at (" +
                                 std::to_string(int(dir.x)) + ", " + std::to_string(int(dir.y)) + ", " +
                                 std::to_string(int(dir.z)) + ")" + (shown ? " with touch controls" : "");
        ASSERT_TRUE(Shown()) << what;
        ASSERT_EQ(world.Object("Touch Controls").activeSelf(), shown == 1) << what;
        const engine::Rect2D arrowRect = world.Get<engine::RectLayout>("Indicator").worldRect();
        EXPECT_GE(arrowRect.centre().x, 0.0f) << what;
        EXPECT_LE(arrowRect.centre().x, size.x) << what;
        EXPECT_GE(arrowRect.centre().y, 0.0f) << what;
        EXPECT_LE(arrowRect.centre().y, size.y) << what;
        for (const char* name : hud) {
          const engine::SceneObject& o = world.Object(name);
          // Skips what is hidden through a parent too, such as the joysticks in the pass without
          // touch controls. The arrow may use the space they leave.
          if (!o.activeInHierarchy()) continue;
          const engine::Rect2D r = world.Get<engine::RectLayout>(name).worldRect();
          const bool overlaps = arrowRect.max.x > r.min.x && arrowRect.min.x < r.max.x &&
                                arrowRect.max.y > r.min.y && arrowRect.min.y < r.max.y;
          EXPECT_FALSE(overlaps) << what << ": the arrow covers " << name;
        }
        // Still pointing at the goal from wherever it was moved to.
        const engine::Transform& t = world.Object("Indicator").transform();
        // The direction is judged on screen, from the arrow's final place to the goal's projected
        // point. For the two goals behind the camera this is the projection as it comes, with no
        // mirroring here.
        const Vec3 toGoal = camera().WorldToScreenPoint(Goals().front()->transform().position()) - t.position();
        const Vec2 towards = glm::normalize(Vec2(toGoal));
        // A dot product of 0.99 allows about 8 degrees of error. Dropping z also shortens an up
        // axis that leans out of the screen plane, so a tilted arrow loses score as well.
        EXPECT_GT(glm::dot(Vec2(t.up()), towards), 0.99f) << what;
        ++checked;
      }
    }
  }
  // Two passes, nine sizes and eighteen directions make 324 checks. Adding a size or a direction
  // means changing this product.
  EXPECT_EQ(checked, 2 * 9 * 18);
}

// The goal is straight up, so the arrow's natural place is the middle of the top edge, under the
// clock. It must move sideways and keep its height.
TEST_F(IndicatorTest, AGoalAboveTheClockPutsTheArrowBesideItAtTheTop) {
  Start(GameMode::CIRCUIT);
  world.Frame();
  PlaceGoal(Vec3(0, 300, 40));
  const engine::Rect2D clock = world.Get<engine::RectLayout>("Label Time").worldRect();
  const engine::Transform& t = world.Object("Indicator").transform();
  ASSERT_TRUE(Shown());
  EXPECT_NEAR(t.position().y, camera().pixelHeight() - 25, 1e-2f) << "still on the top edge";
  const bool beside = t.position().x < clock.min.x || t.position().x > clock.max.x;
  EXPECT_TRUE(beside) << "x = " << t.position().x << ", clock from " << clock.min.x << " to " << clock.max.x;
  // Measured from the clock's centre: half its width reaches its side, and the further 60 is the
  // most the arrow may stand off.
  EXPECT_LT(std::abs(t.position().x - clock.centre().x), clock.width() / 2 + 60) << "right beside it";
}

// Pins the one-frame gap between goals: the target reads null and the arrow is hidden in the frame
// the new goal appears, and the next frame picks it up.
TEST_F(IndicatorTest, AfterAGoalIsFlownTheArrowTakesTheNextOneAFrameLater) {
  Start(GameMode::CIRCUIT);
  world.Frame();
  FlyThroughCurrentGoal();  // returns in the frame the next goal appears
  EXPECT_EQ(arrow().Target.get(), nullptr);
  EXPECT_FALSE(Shown());
  world.Frame();
  // Stops before the next line takes the front of an empty list.
  ASSERT_EQ(Goals().size(), 1u);
  EXPECT_EQ(arrow().Target.get(), Goals().front());
}

}  // namespace
}  // namespace game::test
