// Buttons and sliders call their operations by name: by pointer, by code, with the argument or
// the value the scene file and the pointer give.

#include <gmock/gmock.h>

#include <fmt/format.h>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectLayout.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

// A button in the middle of the screen (1280 x 720: the canvas scale is 1), 200 x 80.
std::string ButtonScene(std::string_view buttonSettings) {
  // The caller's settings go in last, right after the Button's type line, so they belong to the
  // Button and not to the Image or the layout before it.
  return CanvasAndEventSystem() +
         UiObject("Menu Manager", "", "[[object.component]]\ntype = \"UiProbe\"\n") +
         UiObject("Play", "Canvas",
                  fmt::format("[[object.component]]\ntype = \"RectLayout\"\nsizeDelta = [200, 80]\n"
                              "[[object.component]]\ntype = \"Image\"\n"
                              "[[object.component]]\ntype = \"Button\"\n{}\n",
                              buttonSettings));
}

// Half of 1280 x 720. Around it the button covers x from 540 to 740 and y from 320 to 400.
constexpr Vec2 kCentre{640, 360};

// Settings for the button and the calls the probe must have recorded after one click.
struct ClickCase {
  const char* settings;
  std::vector<std::string> calls;
};

class ButtonClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClickTest, APointerClickCallsTheNamedOperation) {
  UiWorld w;
  w.Load(ButtonScene(GetParam().settings));
  w.Frame();
  // The point is (730, 390), 10 units inside the right edge and 10 inside the edge at y = 400.
  w.ClickNow(kCentre + Vec2(90, 30));  // near a corner: still on the button
  EXPECT_EQ(w.Get<UiProbe>("Menu Manager").calls, GetParam().calls);
  // The streamed text is evaluated only when the check fails, so front() is not reached in a
  // passing run.
  EXPECT_FALSE(w.Logged("onClick")) << w.logLines.front();
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, ButtonClickTest,
    ::testing::Values(
        ClickCase{"onClickTarget = \"Menu Manager\"\nonClick = \"Clicked\"", {"Clicked"}},
        ClickCase{"onClickTarget = \"Menu Manager\"\nonClick = \"ClickedWith\"\nonClickArgument = 7",
                  {"ClickedWith 7"}},
        // Scripts and hand-written files may give numbers as text.
        ClickCase{"onClickTarget = \"Menu Manager\"\nonClick = \"ClickedWith\"\nonClickArgument = \"3\"",
                  {"ClickedWith 3"}}));

TEST(ButtonTest, PressAndReleaseMustBothBeOnTheButton) {
  UiWorld w;
  w.Load(ButtonScene("onClickTarget = \"Menu Manager\"\nonClick = \"Clicked\""));
  w.Frame();
  // A reference to the probe's live list: later calls show up in it without another lookup, and
  // the counts below add up over the whole test.
  const auto& calls = w.Get<UiProbe>("Menu Manager").calls;
  w.MouseDownNow(kCentre);
  // 640 + 300 = 940, well past the button's right edge at 740.
  w.MouseUpNow(kCentre + Vec2(300, 0));  // dragged off before letting go
  EXPECT_TRUE(calls.empty());
  w.MouseDownNow(kCentre + Vec2(300, 0));
  w.MouseUpNow(kCentre);  // pressed elsewhere
  EXPECT_TRUE(calls.empty());
  // Down and up within one frame still clicks.
  w.MouseMove(kCentre);
  w.input.Queue(InputEvent::KeyDown(Key::Mouse0));
  w.input.Queue(InputEvent::KeyUp(Key::Mouse0));
  w.Frame();
  // Both split presses above left the list empty, so this one call comes from the press and
  // release queued together.
  EXPECT_EQ(calls.size(), 1u);
}

TEST(ButtonTest, AButtonThatCannotBeUsedDoesNotClick) {
  UiWorld w;
  w.Load(ButtonScene("onClickTarget = \"Menu Manager\"\nonClick = \"Clicked\"\ninteractable = false"));
  w.Frame();
  // Stopped by the button's own flag. That flag is then switched back on and a group with
  // interactable off is added, so the second click is stopped by the group alone. The single check
  // at the end covers both.
  w.ClickNow(kCentre);
  w.Get<Button>("Play").interactable = true;
  w.Get("Play").AddComponent<CanvasGroup>()->interactable = false;
  w.ClickNow(kCentre);
  EXPECT_TRUE(w.Get<UiProbe>("Menu Manager").calls.empty());
}

TEST(ButtonTest, ATapClicksLikeTheMouse) {
  UiWorld w;
  w.Load(ButtonScene("onClickTarget = \"Menu Manager\"\nonClick = \"Clicked\""));
  w.Frame();
  // Down and up carry the same touch id, 3, and arrive in separate frames, as a real tap would.
  w.input.Queue(InputEvent::TouchDown(3, kCentre));
  w.Frame();
  w.input.Queue(InputEvent::TouchUp(3, kCentre));
  w.Frame();
  EXPECT_EQ(w.Get<UiProbe>("Menu Manager").calls, std::vector<std::string>{"Clicked"});
}

TEST(ButtonTest, ABadBindingIsLoggedNamingTheTargetAndTheOperation) {
  struct Case {
    const char* settings;
    const char* fragment;
  };
  for (const Case& c : {Case{"onClickTarget = \"Nobody\"\nonClick = \"Clicked\"", "'Nobody'"},
                        Case{"onClickTarget = \"Menu Manager\"\nonClick = \"Missing\"", "'Missing'"},
                        // The right name with the wrong number of arguments is no match either.
                        Case{"onClickTarget = \"Menu Manager\"\nonClick = \"Clicked\"\nonClickArgument = 1",
                             "taking 1 argument"}}) {
    // A fresh world for each case, so a message logged for one binding cannot satisfy the check
    // for the next.
    UiWorld w;
    w.Load(ButtonScene(c.settings));
    w.Frame();
    w.ClickNow(kCentre);
    EXPECT_TRUE(w.Logged(c.fragment)) << c.settings;
    // The fragment above may name only the operation, so this also asks for the target: "Nobody"
    // in the first case, "Menu Manager" in the others.
    EXPECT_TRUE(w.Logged("Menu Manager") || w.Logged("Nobody")) << c.settings;
    EXPECT_TRUE(w.Get<UiProbe>("Menu Manager").calls.empty());
  }
}

TEST(ButtonTest, ASmallButtonStillTakesTouchesOverA48UnitSquare) {
  UiWorld w;
  w.Load(ButtonScene("onClickTarget = \"Menu Manager\"\nonClick = \"Clicked\""));
  // The scene gives 200 x 80; shrinking it to 20 x 20 leaves a visible rect reaching 10 units from
  // the centre, against 24 for the touch square.
  w.Get<RectLayout>("Play").SetSizeDelta({20, 20});
  w.Frame();
  const auto& calls = w.Get<UiProbe>("Menu Manager").calls;
  w.ClickNow(kCentre + Vec2(22, -22));  // outside the 20 x 20 rect, inside the 48 x 48 square
  EXPECT_EQ(calls.size(), 1u);
  // 26 units is beyond the 24 that the square reaches, so the count must stay at 1.
  w.ClickNow(kCentre + Vec2(26, 0));
  EXPECT_EQ(calls.size(), 1u);
}

TEST(ButtonTest, APanelOnTopTakesThePointerUnlessItsGroupLetsItThrough) {
  // The overlay is a later sibling of Play and covers x from 340 to 940 and y from 160 to 560, the
  // whole button. Its half transparent image still stops the click while blocksRaycasts is true,
  // giving 0 calls; with false the click reaches Play, giving 1.
  for (const bool blocks : {true, false}) {
    UiWorld w;
    w.Load(ButtonScene("onClickTarget = \"Menu Manager\"\nonClick = \"Clicked\"") +
           UiObject("Overlay", "Canvas",
                    fmt::format("[[object.component]]\ntype = \"RectLayout\"\nsizeDelta = [600, 400]\n"
                                "[[object.component]]\ntype = \"Image\"\ncolour = \"#00000080\"\n"
                                "[[object.component]]\ntype = \"CanvasGroup\"\nblocksRaycasts = {}\n",
                                blocks)));
    w.Frame();
    w.ClickNow(kCentre);
    EXPECT_EQ(w.Get<UiProbe>("Menu Manager").calls.size(), blocks ? 0u : 1u) << blocks;
  }
}

// A slider 400 wide in the middle of the screen: x from 440 to 840, 0 to 10.
std::string SliderScene(bool wholeNumbers) {
  // The fill begins with both anchors at x = 0 and no size of its own, so its width comes from
  // anchorMax.x alone. The slider sets that to the value's share of the range: 2.5 out of 10 gives
  // 0.25.
  return CanvasAndEventSystem() +
         UiObject("Menu Manager", "", "[[object.component]]\ntype = \"UiProbe\"\n") +
         UiObject("Volume", "Canvas",
                  fmt::format("[[object.component]]\ntype = \"RectLayout\"\nsizeDelta = [400, 40]\n"
                              "[[object.component]]\ntype = \"Image\"\n"
                              "[[object.component]]\ntype = \"Slider\"\nminValue = 0\nmaxValue = 10\n"
                              "wholeNumbers = {}\nfillRect = \"Fill\"\n"
                              "onValueChangedTarget = \"Menu Manager\"\nonValueChanged = \"ValueChanged\"\n",
                              wholeNumbers)) +
         UiObject("Fill", "Volume",
                  "[[object.component]]\ntype = \"RectLayout\"\nanchorMin = [0, 0]\nanchorMax = [0, 1]\n"
                  "sizeDelta = [0, 0]\n[[object.component]]\ntype = \"Image\"\n");
}

struct DragCase {
  bool wholeNumbers;
  std::vector<float> values;  // what the operation received, in order
};

class SliderDragTest : public ::testing::TestWithParam<DragCase> {};

// A position becomes a value through (x - 440) / 400 * 10: 540 gives 2.5 and 628 gives 4.7. 1000
// lies past the right end at 840 and is held at 10.
TEST_P(SliderDragTest, PressingAndDraggingSetTheValueFromThePointer) {
  UiWorld w;
  w.Load(SliderScene(GetParam().wholeNumbers));
  w.Frame();
  // Press at a quarter (2.5), drag to 47% (4.7) and on past the end (10).
  w.DragNow({540, 360}, {628, 360}, 1);
  // Pressing where the value already is changes nothing and calls nothing.
  w.DragNow({628, 370}, {1000, 380}, 1);
  // Pointwise also compares the lengths, so a repeated call for the unchanged value at 628 would
  // fail even if the numbers were right. Four pointer positions give three calls.
  EXPECT_THAT(w.Get<UiProbe>("Menu Manager").values,
              ::testing::Pointwise(::testing::FloatNear(1e-4f), GetParam().values));
  EXPECT_FLOAT_EQ(w.Get<Slider>("Volume").value, 10.0f);
  // The fill stretches to the value.
  EXPECT_FLOAT_EQ(w.Get<RectLayout>("Fill").anchorMax.x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Rounding, SliderDragTest,
                         ::testing::Values(DragCase{false, {2.5f, 4.7f, 10.0f}},
                                           DragCase{true, {3.0f, 5.0f, 10.0f}}));

// The operation named in the scene and a listener added in code must hear the same changes. From 7
// the quiet call moves the value to 2 unheard, then 25 is clamped to 10, which differs from 2 and
// is reported. Both lists therefore end as 7, 10.
TEST(SliderTest, CodeSetsTheValueWithOrWithoutNotifying) {
  UiWorld w;
  w.Load(SliderScene(false));
  w.Frame();
  Slider& slider = w.Get<Slider>("Volume");
  const auto& values = w.Get<UiProbe>("Menu Manager").values;
  std::vector<float> heard;
  slider.AddValueListener([&heard](float v) { heard.push_back(v); });

  slider.SetValue(7.0f);
  slider.SetValue(7.0f);  // the same value: nothing changes, nobody is told
  slider.SetValueQuietly(2.0f);
  EXPECT_FLOAT_EQ(slider.value, 2.0f);
  slider.SetValue(25.0f);  // clamped to the range
  EXPECT_EQ(values, (std::vector<float>{7.0f, 10.0f}));
  EXPECT_EQ(heard, values);
  w.Frame();
  EXPECT_FLOAT_EQ(w.Get<RectLayout>("Fill").anchorMax.x, 1.0f);
  // Quiet means only that nobody is told; the fill still follows, here to 2.5 / 10 = 0.25.
  slider.SetValueQuietly(2.5f);
  w.Frame();
  EXPECT_FLOAT_EQ(w.Get<RectLayout>("Fill").anchorMax.x, 0.25f);
}

// The toggle starts on, so one click turns it off, hides Tick and tells the listener false.
// Setting it quietly brings Tick back at once, without a frame in between, and leaves the
// listener's list at that single entry.
TEST(ToggleTest, AClickFlipsItAndTellsTheTarget) {
  UiWorld w;
  w.Load(CanvasAndEventSystem() +
         UiObject("Sound", "Canvas",
                  "[[object.component]]\ntype = \"RectLayout\"\n"
                  "[[object.component]]\ntype = \"Image\"\n"
                  "[[object.component]]\ntype = \"Toggle\"\nisOn = true\ncheckmark = \"Tick\"\n") +
         UiObject("Tick", "Sound", "[[object.component]]\ntype = \"RectLayout\"\n"));
  w.Frame();
  Toggle& toggle = w.Get<Toggle>("Sound");
  std::vector<bool> heard;
  toggle.AddValueListener([&heard](bool on) { heard.push_back(on); });
  w.ClickNow(kCentre);
  EXPECT_FALSE(toggle.isOn);
  EXPECT_FALSE(w.Get("Tick").activeSelf());
  toggle.SetOnQuietly(true);
  EXPECT_TRUE(w.Get("Tick").activeSelf());
  EXPECT_EQ(heard, std::vector<bool>{false});
}

}  // namespace
}  // namespace engine::test
