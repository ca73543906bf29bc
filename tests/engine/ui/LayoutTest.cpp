// Anchors, pivots and the canvas scale: where rects land on the screen at several window sizes,
// and that the layout leaves objects alone between size changes.

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/MathsAssertions.h"

namespace engine::test {
namespace {

// Builds small scenes, sets the screen size, runs a frame and compares scales and rects with
// values worked out by hand from a 1280 x 720 reference. The canvas tests pin down the scale
// factor, and the rect tests then multiply reference units by it to get pixels. The size may be
// set before or after loading, but a frame has to run before results are read, because that is
// when the layout follows it. This tolerance is in the units of the vectors compared, mostly
// pixels.
constexpr float kTolerance = 1e-3f;

void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

struct ScaleCase {
  Vec2 screen;
  float match;
  float expected;
};

class CanvasScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// The expected scale is (width / 1280)^(1 - match) times (height / 720)^match. For 1280 x 1440 at
// match 0.25 that is 1^0.75 times 2^0.25, about 1.19. The static function is checked first, then a
// canvas in a running scene, so a failure shows whether the sum or its use is off.
TEST_P(CanvasScaleTest, BlendsWidthAndHeightScalingByMatch) {
  const ScaleCase c = GetParam();
  EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, {1280.0f, 720.0f}, c.match), c.expected, 1e-5f);

  UiWorld w;
  w.renderer.SetScreenSize(c.screen);
  w.Load(CanvasAndEventSystem(c.match));
  w.Frame();
  const Canvas& canvas = w.Get<Canvas>("Canvas");
  EXPECT_NEAR(canvas.scaleFactor(), c.expected, 1e-5f);
  // The canvas object carries the scale, so reference units times it are pixels.
  EXPECT_TRUE(VecNear(w.Get("Canvas").transform().lossyScale(), Vec3(c.expected), 1e-5f));
  // The canvas size is in reference units and shrinks as the scale grows: 2560 x 720 at scale
  // 1.414 gives about 1810 x 509 units, which multiply back to the screen.
  ExpectNear(canvas.size() * c.expected, c.screen, "canvas size in pixels");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CanvasScaleTest,
    ::testing::Values(ScaleCase{{1280, 720}, 0.5f, 1.0f},    // the reference itself
                      ScaleCase{{2560, 720}, 0.0f, 2.0f},    // width only
                      ScaleCase{{2560, 720}, 1.0f, 1.0f},    // height only
                      ScaleCase{{2560, 720}, 0.5f, std::sqrt(2.0f)},  // geometric mean
                      ScaleCase{{1280, 1440}, 0.0f, 1.0f},
                      ScaleCase{{1280, 1440}, 1.0f, 2.0f},
                      ScaleCase{{1280, 1440}, 0.25f, std::pow(2.0f, 0.25f)},
                      ScaleCase{{640, 360}, 0.5f, 0.5f}));

struct ExpandCase {
  Vec2 screen;
  float expected;
  Vec2 canvas;  // reference units
};

class CanvasExpandTest : public ::testing::TestWithParam<ExpandCase> {};

// Expand takes the smaller of the two ratios. At 800 x 600 they are 0.625 and 0.833, so the scale
// is 0.625 and the canvas 1280 x 960: the width fits exactly and the height gets the spare 240
// units.
TEST_P(CanvasExpandTest, TheWholeReferenceFitsAndTheSpareRoomGoesToTheLongerAxis) {
  const ExpandCase c = GetParam();
  UiWorld w;
  w.renderer.SetScreenSize(c.screen);
  w.Load(UiObject("Canvas", "", "[[object.component]]\ntype = \"Canvas\"\n"));  // the default mode
  w.Frame();
  const Canvas& canvas = w.Get<Canvas>("Canvas");
  EXPECT_EQ(canvas.scaleMode, CanvasScaleMode::Expand);
  EXPECT_NEAR(canvas.scaleFactor(), c.expected, 1e-5f);
  ExpectNear(canvas.size(), c.canvas, fmt::format("canvas at {}x{}", c.screen.x, c.screen.y));
  // The side that fits exactly comes out of a float division and may land a hair under the
  // reference, hence the slack.
  EXPECT_GE(canvas.size().x, 1280.0f - kTolerance);
  EXPECT_GE(canvas.size().y, 720.0f - kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CanvasExpandTest,
    ::testing::Values(ExpandCase{{1280, 720}, 1.0f, {1280, 720}},
                      ExpandCase{{800, 600}, 0.625f, {1280, 960}},       // 4:3, small
                      ExpandCase{{1024, 768}, 0.8f, {1280, 960}},        // 4:3
                      ExpandCase{{1366, 768}, 768.0f / 720.0f, {1366 * 720.0f / 768.0f, 720}},  // a hair wider
                      ExpandCase{{2560, 1080}, 1.5f, {2560.0f / 1.5f, 720}},  // 21:9
                      ExpandCase{{3840, 2160}, 3.0f, {1280, 720}},
                      ExpandCase{{720, 1280}, 0.5625f, {1280, 1280 / 0.5625f}}),  // portrait
    [](const ::testing::TestParamInfo<ExpandCase>& c) {
      // GoogleTest accepts only letters, digits and underscores in these names and wants them
      // unique, so rows need whole-number sizes and no screen size twice.
      return fmt::format("{}x{}", c.param.screen.x, c.param.screen.y);
    });

// `anchors` is pasted into the RectLayout's table, before the Image starts its own, so it can hold
// any of the layout's keys, one to a line.
std::string CornerScene(std::string_view anchors) {
  return CanvasAndEventSystem() +
         UiObject("Corner", "Canvas",
                  fmt::format("[[object.component]]\ntype = \"RectLayout\"\n{}\n"
                              "[[object.component]]\ntype = \"Image\"\n",
                              anchors));
}

class CornerLayoutTest : public ::testing::TestWithParam<Vec2> {};

// With anchor and pivot both at the top right, the position is the gap between the two corners,
// and y grows upwards, so negative values move inwards. At 1920 x 1080 the scale is 1.5, which
// puts the corner at (1905, 1050) and makes the rect 300 x 150 pixels.
TEST_P(CornerLayoutTest, TopRightAnchorWithTopRightPivotSitsInTheScreensCorner) {
  const Vec2 screen = GetParam();
  UiWorld w;
  w.Load(CornerScene("anchorMin = [1, 1]\nanchorMax = [1, 1]\npivot = [1, 1]\n"
                     "sizeDelta = [200, 100]\nanchoredPosition = [-10, -20]"));
  // The window changes size after the scene started: the layout follows.
  w.renderer.SetScreenSize(screen);
  w.Frame();
  const float s = Canvas::ScaleFactorFor(screen, {1280, 720}, 0.5f);
  const Rect2D r = w.Get<RectLayout>("Corner").worldRect();
  const std::string at = fmt::format("at {}x{}", screen.x, screen.y);
  ExpectNear(r.max, screen - Vec2(10, 20) * s, "top-right corner " + at);
  ExpectNear(r.size(), Vec2(200, 100) * s, "size " + at);
}

INSTANTIATE_TEST_SUITE_P(Windows, CornerLayoutTest,
                         ::testing::Values(Vec2(1280, 720), Vec2(1920, 1080), Vec2(800, 600),
                                           Vec2(2560, 720), Vec2(720, 1280)));

// Between stretched anchors sizeDelta is added to the parent's size: 1280 - 40 by 720 - 40 units,
// an inset of 20 on each side. At scale 1.5 that is 30 pixels, so the panel runs from (30, 30) to
// (1890, 1050).
TEST(RectLayoutTest, StretchedAnchorsFollowTheParentAndChildrenFollowThem) {
  UiWorld w;
  w.renderer.SetScreenSize({1920, 1080});
  w.Load(CornerScene("anchorMin = [0, 0]\nanchorMax = [1, 1]\nsizeDelta = [-40, -40]") +
         UiObject("Badge", "Corner",
                  "[[object.component]]\ntype = \"RectLayout\"\nanchorMin = [0, 0]\n"
                  "anchorMax = [0, 0]\npivot = [0, 0]\nanchoredPosition = [10, 10]\n"
                  "sizeDelta = [48, 48]\n"));
  w.Frame();
  const float s = 1.5f;  // 1920 x 1080 against 1280 x 720
  const Rect2D panel = w.Get<RectLayout>("Corner").worldRect();
  ExpectNear(panel.min, Vec2(20, 20) * s, "panel min");
  ExpectNear(panel.max, Vec2(1920, 1080) - Vec2(20, 20) * s, "panel max");
  const Rect2D badge = w.Get<RectLayout>("Badge").worldRect();
  // The panel's inset of 20 plus the badge's own 10 makes 30 units, or 45 pixels, which shows that
  // the badge is anchored to the panel and not to the canvas.
  ExpectNear(badge.min, Vec2(30, 30) * s, "badge min");
  ExpectNear(badge.size(), Vec2(48, 48) * s, "badge size");
}

TEST(RectLayoutTest, BehavioursMoveObjectsFreelyUntilTheScreenSizeChanges) {
  UiWorld w;
  w.Load(CornerScene("anchorMin = [0.5, 0.5]\nanchorMax = [0.5, 0.5]\nsizeDelta = [100, 100]"));
  w.Frame();
  Transform& t = w.Get("Corner").transform();
  EXPECT_TRUE(VecNear(t.position(), Vec3(640, 360, 0), 1e-3f));

  // Game code slides the panel by world position, in pixels.
  t.SetPosition(Vec3(100, 200, 0));
  // Several frames at an unchanged size show that the layout does not write the position again and
  // undo the move.
  w.Frames(3);
  EXPECT_TRUE(VecNear(t.position(), Vec3(100, 200, 0), 1e-3f));
  ExpectNear(w.Get<RectLayout>("Corner").worldRect().centre(), Vec2(100, 200), "moved rect");

  // A new size applies the anchors afresh, so the move made by game code is lost and the panel
  // returns to the middle, now (960, 540).
  w.renderer.SetScreenSize({1920, 1080});
  w.Frame();
  EXPECT_TRUE(VecNear(t.position(), Vec3(960, 540, 0), 1e-3f));
}

TEST(RectLayoutTest, RotationTurnsTheRectAboutItsPivot) {
  UiWorld w;
  w.Load(CornerScene("anchorMin = [0.5, 0.5]\nanchorMax = [0.5, 0.5]\npivot = [0.5, 0.5]\n"
                     "sizeDelta = [200, 100]"));
  w.Frame();
  w.Get("Corner").transform().SetLocalEulerAngles(Vec3(0, 0, 90));
  w.Frame();
  const RectLayout& rect = w.Get<RectLayout>("Corner");
  // worldRect is the upright box around the turned quad. After the quarter turn it covers 590 to
  // 690 across and 260 to 460 up.
  const Rect2D box = rect.worldRect();
  ExpectNear(box.centre(), Vec2(640, 360), "centre stays");
  ExpectNear(box.size(), Vec2(100, 200), "quarter turn swaps the sides");
  // A point beyond the unrotated rect's short side lies inside the turned one, and the other
  // way round.
  EXPECT_TRUE(rect.ContainsScreenPoint({640, 360 + 90}));
  // 90 to the right is inside the unturned half width of 100 but outside the turned one of 50.
  EXPECT_FALSE(rect.ContainsScreenPoint({640 + 90, 360}));

  // What is drawn is the turned quad.
  ASSERT_EQ(w.drawList.vertices().size(), 4u);
  const auto corners = rect.worldCorners();
  // Comparing by index also fixes the order: the vertices must be written in the order in which
  // worldCorners lists them.
  for (std::size_t i = 0; i < 4; ++i) {
    ExpectNear(w.drawList.vertices()[i].position, corners[i], fmt::format("corner {}", i));
  }
}

}  // namespace
}  // namespace engine::test
