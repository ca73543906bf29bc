// A held button calls one operation when a pointer goes down on it and another when the last
// pointer holding it comes up, wherever that happens, or when the button goes away while held.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/HoldButton.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

using Calls = std::vector<std::string>;

// The screen is 1280 by 720 here, so kCentre is its middle, where the 160-unit button spans 560 to
// 720 across and 280 to 440 up. kOff lies outside that box.
constexpr Vec2 kCentre{640, 360};
constexpr Vec2 kOff{100, 100};

// `extra` lands after the HoldButton's own keys, so it adds settings to that component. The button
// finds its target by object name, so the probe has to sit on "Ship".
std::string HoldScene(std::string_view extra = "") {
  return CanvasAndEventSystem() + UiObject("Ship", "", "[[object.component]]\ntype = \"UiProbe\"\n") +
         UiObject("Thrust", "Canvas",
                  fmt::format("[[object.component]]\ntype = \"RectLayout\"\nsizeDelta = [160, 160]\n"
                              "[[object.component]]\ntype = \"Image\"\n"
                              "[[object.component]]\ntype = \"HoldButton\"\nonPressTarget = \"Ship\"\n"
                              "onPress = \"Pressed\"\nonRelease = \"Released\"\n{}\n",
                              extra));
}

class HoldButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.Load(HoldScene());
    w.Frame();
  }
  // The probe's list keeps growing through a test, so comparing the whole of it also catches a
  // call made twice.
  const Calls& calls() { return w.Get<UiProbe>("Ship").calls; }
  // Gives the event a frame to itself, so two fingers never arrive together.
  void Touch(InputEvent e) {
    w.input.Queue(e);
    w.Frame();
  }
  UiWorld w;
};

TEST_F(HoldButtonTest, PressCallsOnPressAndReleaseAnywhereCallsOnRelease) {
  w.MouseDownNow(kCentre);
  EXPECT_EQ(calls(), (Calls{"Pressed"}));
  w.MouseMove(kOff);
  w.Frame();
  EXPECT_EQ(calls(), (Calls{"Pressed"})) << "held while the pointer wanders off";
  w.MouseUpNow(kOff);
  EXPECT_EQ(calls(), (Calls{"Pressed", "Released"}));
  EXPECT_FALSE(w.Get<HoldButton>("Thrust").held());
}

TEST_F(HoldButtonTest, TwoFingersOnOneButtonReleaseItWithTheLastOfThem) {
  Touch(InputEvent::TouchDown(1, kCentre));
  // 30 to the side is still within the button's half width of 80, so this finger holds it too.
  Touch(InputEvent::TouchDown(2, kCentre + Vec2(30, 0)));
  EXPECT_EQ(calls(), (Calls{"Pressed"}));
  Touch(InputEvent::TouchUp(1, kCentre));
  EXPECT_EQ(calls(), (Calls{"Pressed"}));
  Touch(InputEvent::TouchUp(2, kCentre + Vec2(30, 0)));
  EXPECT_EQ(calls(), (Calls{"Pressed", "Released"}));
}

TEST_F(HoldButtonTest, AButtonHiddenWhileHeldLetsGoOnce) {
  w.MouseDownNow(kCentre);
  w.Get("Thrust").SetActive(false);
  w.Frame();
  EXPECT_EQ(calls(), (Calls{"Pressed", "Released"}));
  // The release has already been reported, so the real pointer coming up must not add a second
  // one.
  w.MouseUpNow(kCentre);
  EXPECT_EQ(calls(), (Calls{"Pressed", "Released"}));
}

// Builds its own world because the fixture loads the scene without extra settings.
TEST(HoldButton, AButtonThatCannotBeUsedCallsNothing) {
  UiWorld w;
  w.Load(HoldScene("interactable = false"));
  w.Frame();
  w.MouseDownNow(kCentre);
  w.MouseUpNow(kCentre);
  EXPECT_TRUE(w.Get<UiProbe>("Ship").calls.empty());
}

}  // namespace
}  // namespace engine::test
