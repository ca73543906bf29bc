// Keyboard and gamepad navigation: the selection moves to the neighbour on the screen in the
// pressed direction, stops at the edges, skips controls that cannot be used, repeats calmly for
// a held stick, and submit clicks the selected button.

#include <fmt/format.h>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

std::string ButtonObject(std::string_view name, Vec2 position, std::string_view extra = "",
                         std::string_view buttonExtra = "", std::string_view parent = "Canvas") {
  return UiObject(name, parent,
                  fmt::format("{}\n[[object.component]]\ntype = \"RectLayout\"\nsizeDelta = [200, 80]\n"
                              "anchoredPosition = [{}, {}]\n"
                              "[[object.component]]\ntype = \"Image\"\n"
                              "[[object.component]]\ntype = \"Button\"\n"
                              "onClickTarget = \"Probe\"\nonClick = \"ClickedWith\"\n"
                              "onClickArgument = \"{}\"\n{}\n",
                              extra, position.x, position.y, name.size(), buttonExtra));
}

// Four buttons in a square, top-left selected first.
std::string GridScene() {
  return CanvasAndEventSystem(0.5f, "firstSelected = \"TL\"") +
         UiObject("Probe", "", "[[object.component]]\ntype = \"UiProbe\"\n") +
         ButtonObject("TL", {-150, 100}) + ButtonObject("TR", {150, 100}) +
         ButtonObject("BL", {-150, -100}) + ButtonObject("BR", {150, -100});
}

struct StepCase {
  const char* from;
  KeyCodeValue key;
  const char* to;
};

class GridNavigationTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(GridNavigationTest, MovesToTheNeighbourInThatDirectionAndStopsAtEdges) {
  const StepCase c = GetParam();
  UiWorld w;
  w.Load(GridScene());
  w.Frame();
  EventSystem& es = w.Get<EventSystem>("Event System");
  ASSERT_EQ(es.selected(), &w.Get("TL"));
  es.SetSelected(&w.Get(c.from));
  w.TapKeyNow(c.key);
  ASSERT_NE(es.selected(), nullptr);
  EXPECT_EQ(es.selected()->name(), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GridNavigationTest,
    ::testing::Values(StepCase{"TL", Key::Right, "TR"}, StepCase{"TL", Key::Down, "BL"},
                      StepCase{"TR", Key::Down, "BR"}, StepCase{"BR", Key::Left, "BL"},
                      StepCase{"BL", Key::Up, "TL"},
                      // Edges: nothing there, the selection stays.
                      StepCase{"TR", Key::Right, "TR"}, StepCase{"TL", Key::Up, "TL"},
                      StepCase{"BL", Key::Left, "BL"},
                      // WASD feeds the same axes; the gamepad's d-pad is buttons 11 to 14.
                      StepCase{"TL", Key::D, "TR"}, StepCase{"TL", Key::S, "BL"},
                      StepCase{"TL", Key::JoystickButton(14), "TR"},
                      StepCase{"TL", Key::JoystickButton(12), "BL"},
                      StepCase{"BR", Key::JoystickButton(11), "TR"},
                      StepCase{"BR", Key::JoystickButton(13), "BL"}));

TEST(NavigationGeometryTest, StraightAheadBeatsANearerControlOffToTheSide) {
  const Rect2D from{{0, 0}, {100, 50}};
  const std::vector<Rect2D> candidates = {
      {{250, 150}, {350, 200}},  // up and to the right, 250 px from the edge
      {{330, 0}, {430, 50}},     // straight right, 280 px
      {{-300, 0}, {-200, 50}},   // behind
  };
  EXPECT_EQ(NearestInDirection(from, NavDirection::Right, candidates), 1);
  EXPECT_EQ(NearestInDirection(from, NavDirection::Left, candidates), 2);
  EXPECT_EQ(NearestInDirection(from, NavDirection::Up, candidates), 0);
  EXPECT_EQ(NearestInDirection(from, NavDirection::Down, candidates), -1);
}

struct SkipCase {
  const char* what;
  const char* objectExtra;  // keys of the middle object, or components before its own
  const char* buttonExtra;  // settings of its button
  bool underHiddenGroup;    // the middle button sits under a panel with this group
  const char* group;
};

class NavigationSkipTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(NavigationSkipTest, ControlsThatCannotBeUsedAreSkipped) {
  const SkipCase c = GetParam();
  std::string scene = CanvasAndEventSystem(0.5f, "firstSelected = \"Left\"") +
                      UiObject("Probe", "", "[[object.component]]\ntype = \"UiProbe\"\n") +
                      ButtonObject("Left", {-400, 0}) + ButtonObject("Right", {400, 0});
  if (c.underHiddenGroup) {
    scene += UiObject("Panel", "Canvas",
                      fmt::format("[[object.component]]\ntype = \"RectLayout\"\n"
                                  "[[object.component]]\ntype = \"CanvasGroup\"\n{}\n", c.group));
    scene += ButtonObject("Middle", {0, 0}, "", "", "Panel");
  } else {
    scene += ButtonObject("Middle", {0, 0}, c.objectExtra, c.buttonExtra);
  }
  UiWorld w;
  w.Load(scene);
  w.Frame();
  w.TapKeyNow(Key::Right);
  EventSystem& es = w.Get<EventSystem>("Event System");
  ASSERT_NE(es.selected(), nullptr);
  EXPECT_EQ(es.selected()->name(), "Right") << c.what;
  // Nor can a pointer or a submit use them: the middle one never clicks.
  w.ClickNow({640, 360});
  EXPECT_TRUE(w.Get<UiProbe>("Probe").calls.empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationSkipTest,
    ::testing::Values(SkipCase{"not interactable", "", "interactable = false", false, ""},
                      SkipCase{"inactive", "active = false", "", false, ""},
                      SkipCase{"button disabled", "", "enabled = false", false, ""},
                      SkipCase{"group alpha 0", "", "", true, "alpha = 0"},
                      SkipCase{"group not interactable", "", "", true, "interactable = false"}));

TEST(NavigationTest, NavigationNoneOrAHiddenImageKeepsAControlOutOfReach) {
  {
    UiWorld w;
    w.Load(CanvasAndEventSystem(0.5f, "firstSelected = \"Left\"") +
           UiObject("Probe", "", "[[object.component]]\ntype = \"UiProbe\"\n") +
           ButtonObject("Left", {-400, 0}) + ButtonObject("Middle", {0, 0}, "", "navigation = \"None\"") +
           ButtonObject("Right", {400, 0}));
    w.Frame();
    w.TapKeyNow(Key::Right);
    EXPECT_EQ(w.Get<EventSystem>("Event System").selected(), &w.Get("Right"));
  }
  UiWorld w;
  w.Load(GridScene());
  w.Frame();
  w.Get("TR").GetComponent<Image>()->SetEnabled(false);  // invisible
  w.TapKeyNow(Key::Right);
  // Past the hidden one, the nearest control that way is the one below it.
  EXPECT_EQ(w.Get<EventSystem>("Event System").selected(), &w.Get("BR"));
}

class SubmitTest : public ::testing::TestWithParam<KeyCodeValue> {};

TEST_P(SubmitTest, SubmitClicksTheSelectedButton) {
  UiWorld w;
  w.Load(GridScene());
  w.Frame();
  w.Get<EventSystem>("Event System").SetSelected(&w.Get("BR"));
  w.TapKeyNow(GetParam());
  EXPECT_EQ(w.Get<UiProbe>("Probe").calls, std::vector<std::string>{"ClickedWith 2"});
}

INSTANTIATE_TEST_SUITE_P(Keys, SubmitTest,
                         ::testing::Values(Key::Return, KeyCodeValue{271} /* KeypadEnter */,
                                           Key::Space, Key::JoystickButton(0)));

TEST(NavigationTest, WithNothingSelectedKeysDoNothing) {
  UiWorld w;
  w.Load(GridScene());
  w.Frame();
  EventSystem& es = w.Get<EventSystem>("Event System");
  // A press on empty space clears the selection; the game notices and picks one again.
  w.ClickNow({20, 20});
  EXPECT_EQ(es.selected(), nullptr);
  w.TapKeyNow(Key::Right);
  w.TapKeyNow(Key::Return);
  EXPECT_EQ(es.selected(), nullptr);
  EXPECT_TRUE(w.Get<UiProbe>("Probe").calls.empty());
}

TEST(NavigationTest, AHeldStickStepsOnceThenRepeatsAfterTheDelay) {
  // Six buttons in a row; the stick held right, frames of 1/16 s (exact in binary).
  std::string scene = CanvasAndEventSystem(0.5f, "firstSelected = \"B0\"\nrepeatDelay = 0.5\nrepeatRate = 4");
  scene += UiObject("Probe", "", "[[object.component]]\ntype = \"UiProbe\"\n");
  for (int i = 0; i < 6; ++i) {
    scene += ButtonObject(fmt::format("B{}", i), {-625.0f + 250.0f * static_cast<float>(i), 0});
  }
  UiWorld w;
  w.Load(scene);
  w.Frame();
  EventSystem& es = w.Get<EventSystem>("Event System");
  std::vector<std::string> steps;  // "frame:button" whenever the selection moved
  std::string last = es.selected()->name();
  w.input.Queue(InputEvent::Analog("Horizontal", 0.9f));
  for (int frame = 0; frame < 22; ++frame) {
    w.Frame(1.0 / 16.0);
    if (es.selected()->name() != last) {
      last = es.selected()->name();
      steps.push_back(fmt::format("{}:{}", frame, last));
    }
  }
  // At once, again after the 0.5 s delay, then every 0.25 s.
  EXPECT_EQ(steps, (std::vector<std::string>{"0:B1", "8:B2", "12:B3", "16:B4", "20:B5"}));
  // Let go and push the other way: a fresh step at once.
  w.input.Queue(InputEvent::Analog("Horizontal", 0.0f));
  w.Frame(1.0 / 16.0);
  w.input.Queue(InputEvent::Analog("Horizontal", -1.0f));
  w.Frame(1.0 / 16.0);
  EXPECT_EQ(es.selected()->name(), "B4");
}

TEST(NavigationTest, TabStepsThroughTheControlsInReadingOrder) {
  UiWorld w;
  w.Load(GridScene());
  w.Frame();
  EventSystem& es = w.Get<EventSystem>("Event System");
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) {
    w.TapKeyNow(Key::Tab);
    order.push_back(es.selected()->name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"TR", "BL", "BR", "TL"}));
  w.input.Queue(InputEvent::KeyDown(Key::LeftShift));
  w.TapKeyNow(Key::Tab);
  EXPECT_EQ(es.selected()->name(), "BR");
}

TEST(NavigationTest, ASelectedSliderTakesLeftAndRightButNotUpAndDown) {
  UiWorld w;
  w.Load(CanvasAndEventSystem(0.5f, "firstSelected = \"Volume\"") +
         UiObject("Volume", "Canvas",
                  "[[object.component]]\ntype = \"RectLayout\"\nsizeDelta = [400, 40]\n"
                  "[[object.component]]\ntype = \"Image\"\n"
                  "[[object.component]]\ntype = \"Slider\"\nminValue = 0\nmaxValue = 10\n"
                  "wholeNumbers = true\nvalue = 5\n") +
         UiObject("Probe", "", "[[object.component]]\ntype = \"UiProbe\"\n") +
         ButtonObject("Back", {0, -150}));
  w.Frame();
  w.TapKeyNow(Key::Right);
  w.TapKeyNow(Key::Right);
  w.TapKeyNow(Key::Left);
  EXPECT_FLOAT_EQ(w.Get<Slider>("Volume").value, 6.0f);
  EventSystem& es = w.Get<EventSystem>("Event System");
  EXPECT_EQ(es.selected(), &w.Get("Volume"));
  w.TapKeyNow(Key::Down);
  EXPECT_EQ(es.selected(), &w.Get("Back"));
}

}  // namespace
}  // namespace engine::test
