// The on-screen joystick: the knob follows a pointer inside its radius, the value is the
// offset over the radius within the unit circle, each joystick keeps its own finger, and
// scripted runs still set values without any pointer.

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Transform.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectLayout.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/MathsAssertions.h"

namespace engine::test {
namespace {

// Two joysticks 200 across (radius 100 reference units) in the bottom corners, centres at
// (200, 200) and (1080, 200) reference units.
std::string SticksScene() {
  auto stick = [](std::string_view name, float x) {
    return UiObject(name, "Canvas",
                    fmt::format("[[object.component]]\ntype = \"RectLayout\"\nanchorMin = [{0}, 0]\n"
                                "anchorMax = [{0}, 0]\nanchoredPosition = [{1}, 200]\nsizeDelta = [200, 200]\n"
                                "[[object.component]]\ntype = \"Image\"\n"
                                "[[object.component]]\ntype = \"OnScreenJoystick\"\n",
                                x < 640 ? 0 : 1, x < 640 ? x : x - 1280)) +
           UiObject(fmt::format("{} Knob", name), name,
                    "[[object.component]]\ntype = \"RectLayout\"\nsizeDelta = [80, 80]\n"
                    "[[object.component]]\ntype = \"Image\"\n");
  };
  return CanvasAndEventSystem() + stick("Left Stick", 200) + stick("Right Stick", 1080);
}

struct DragCase {
  Vec2 screen;
  Vec2 offset;  // from the centre, in reference units
  Vec2 value;
};

class JoystickDragTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(JoystickDragTest, TheValueIsTheOffsetOverTheRadiusInsideTheUnitCircle) {
  const DragCase c = GetParam();
  UiWorld w;
  w.renderer.SetScreenSize(c.screen);
  w.Load(SticksScene());
  w.Frame();
  const float s = w.Get("Canvas").transform().lossyScale().x;
  const Vec2 centre = Vec2(200, 200) * s;
  w.MouseDownNow(centre);
  w.MouseMove(centre + c.offset * s);
  w.Frame();
  OnScreenJoystick& stick = w.Get<OnScreenJoystick>("Left Stick");
  EXPECT_NEAR(stick.Horizontal(), c.value.x, 1e-4f);
  EXPECT_NEAR(stick.Vertical(), c.value.y, 1e-4f);
  // The knob shows it, up to the radius from its resting place.
  const Vec3 knob = w.Get("Left Stick Knob").transform().localPosition();
  EXPECT_NEAR(knob.x, c.value.x * 100.0f, 1e-2f);
  EXPECT_NEAR(knob.y, c.value.y * 100.0f, 1e-2f);

  w.MouseUpNow(centre + c.offset * s);
  EXPECT_EQ(stick.value(), Vec2(0.0f));
  EXPECT_TRUE(VecNear(w.Get("Left Stick Knob").transform().localPosition(), Vec3(0.0f), 1e-4f));
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, JoystickDragTest,
    ::testing::Values(DragCase{{1280, 720}, {50, 0}, {0.5f, 0.0f}},    // half the radius right
                      DragCase{{1920, 1080}, {50, 0}, {0.5f, 0.0f}},   // the same at 1.5x scale
                      DragCase{{1280, 720}, {0, -100}, {0.0f, -1.0f}}, // the rim, down
                      DragCase{{1280, 720}, {300, 0}, {1.0f, 0.0f}},   // far beyond: clamped
                      DragCase{{1280, 720}, {300, 300},                // diagonal: length 1
                               {std::sqrt(0.5f), std::sqrt(0.5f)}}));

TEST(JoystickTest, TwoFingersDriveTwoJoysticks) {
  UiWorld w;
  w.Load(SticksScene());
  w.Frame();
  OnScreenJoystick& left = w.Get<OnScreenJoystick>("Left Stick");
  OnScreenJoystick& right = w.Get<OnScreenJoystick>("Right Stick");
  w.input.Queue(InputEvent::TouchDown(1, {200, 200}));
  w.input.Queue(InputEvent::TouchDown(2, {1080, 200}));
  w.Frame();
  w.input.Queue(InputEvent::TouchMove(1, {200, 250}));
  w.input.Queue(InputEvent::TouchMove(2, {1005, 200}));
  w.Frame();
  EXPECT_TRUE(VecNear(Vec3(left.value(), 0), Vec3(0, 0.5f, 0), 1e-4f));
  EXPECT_TRUE(VecNear(Vec3(right.value(), 0), Vec3(-0.75f, 0, 0), 1e-4f));

  // A third finger on a held joystick does not take it over.
  w.input.Queue(InputEvent::TouchDown(3, {280, 200}));
  w.Frame();
  EXPECT_TRUE(VecNear(Vec3(left.value(), 0), Vec3(0, 0.5f, 0), 1e-4f));

  // Each lets go with its own finger; a finger wandering outside the base keeps steering.
  w.input.Queue(InputEvent::TouchUp(1, {200, 250}));
  w.input.Queue(InputEvent::TouchMove(2, {1080, 600}));
  w.Frame();
  EXPECT_EQ(left.value(), Vec2(0.0f));
  EXPECT_TRUE(VecNear(Vec3(right.value(), 0), Vec3(0, 1, 0), 1e-4f));
}

TEST(JoystickTest, ScriptsSetTheValueWithoutAPointer) {
  UiWorld w;
  w.Load(SticksScene());
  w.Frame();
  OnScreenJoystick& stick = w.Get<OnScreenJoystick>("Right Stick");
  stick.SetValue({-1.0f, 0.5f});
  w.Frames(3);
  EXPECT_EQ(stick.value(), Vec2(-1.0f, 0.5f));  // held until changed
  EXPECT_TRUE(VecNear(w.Get("Right Stick Knob").transform().localPosition(), Vec3(-100, 50, 0), 1e-3f));
  stick.SetValue({3.0f, NAN});
  EXPECT_EQ(stick.value(), Vec2(1.0f, 0.0f));
  w.Get("Right Stick").SetActive(false);
  EXPECT_EQ(stick.value(), Vec2(0.0f));
}

}  // namespace
}  // namespace engine::test
