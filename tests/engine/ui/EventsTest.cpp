// Pointer and selection events as components on the controls receive them: enter and exit,
// select and deselect with the "already selecting" flag, and the hover highlight cleared when a
// menu behaviour hands the selection on.

#include <fmt/format.h>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

std::string MenuButton(std::string_view name, Vec2 position) {
  return UiObject(name, "Canvas",
                  fmt::format("[[object.component]]\ntype = \"RectLayout\"\nsizeDelta = [200, 80]\n"
                              "anchoredPosition = [{}, {}]\n"
                              "[[object.component]]\ntype = \"Image\"\n"
                              "[[object.component]]\ntype = \"Button\"\nfadeDuration = 0\n"
                              "[[object.component]]\ntype = \"UiProbe\"\n"
                              "[[object.component]]\ntype = \"SelectOnHover\"\n",
                              position.x, position.y));
}

class MenuEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.Load(CanvasAndEventSystem() + MenuButton("A", {-200, 0}) + MenuButton("B", {200, 0}));
    w.Frame();
  }
  std::vector<std::string>& JournalOf(std::string_view name) { return w.Get<UiProbe>(name).journal; }
  EventSystem& es() { return w.Get<EventSystem>("Event System"); }

  UiWorld w;
};

TEST_F(MenuEventsTest, HoveringSelectsAndTheFlagMarksTheSelectionChange) {
  w.MouseMove({440, 360});
  w.Frame();
  EXPECT_EQ(JournalOf("A"), (std::vector<std::string>{"A.enter", "A.select*"}));
  EXPECT_EQ(es().selected(), &w.Get("A"));

  w.MouseMove({840, 360});
  w.Frame();
  EXPECT_EQ(JournalOf("A"), (std::vector<std::string>{"A.enter", "A.select*", "A.exit", "A.deselect*"}));
  EXPECT_EQ(JournalOf("B"), (std::vector<std::string>{"B.enter", "B.select*"}));
  EXPECT_EQ(w.Get<SelectOnHover>("B").enterSawSelecting, std::vector<bool>{false});
  EXPECT_FALSE(es().alreadySelecting());

  // Off every control: an exit, and the selection stays where it was.
  w.MouseMove({640, 100});
  w.Frame();
  EXPECT_EQ(JournalOf("B").back(), "B.exit");
  EXPECT_EQ(es().selected(), &w.Get("B"));
}

TEST_F(MenuEventsTest, LosingTheSelectionClearsTheHoverHighlight) {
  // The mouse rests on A (selected by hovering); the keyboard moves on to B.
  w.MouseMove({440, 360});
  w.Frame();
  Button& a = w.Get<Button>("A");
  ASSERT_TRUE(a.hovered());
  w.TapKeyNow(Key::Right);
  EXPECT_EQ(es().selected(), &w.Get("B"));
  // The behaviour called A's pointer exit with no event: only B shows as highlighted.
  EXPECT_FALSE(a.hovered());
  EXPECT_EQ(a.state(), Selectable::State::Normal);
  EXPECT_EQ(w.Get<Button>("B").state(), Selectable::State::Highlighted);
  EXPECT_EQ(w.Get<Image>("A").tint(), a.normalColour);
  EXPECT_EQ(w.Get<Image>("B").tint(), a.highlightedColour);
}

TEST_F(MenuEventsTest, SelectingFromInsideASelectionChangeIsRefused) {
  // B's probe tries to move the selection while A is being selected.
  struct Grabber : Behaviour, SelectListener {
    SceneObject* other = nullptr;
    void OnSelect(const UiEvent& e) override { e.eventSystem->SetSelected(other); }
  };
  w.Get("A").AddComponent<Grabber>()->other = &w.Get("B");
  es().SetSelected(&w.Get("A"));
  EXPECT_EQ(es().selected(), &w.Get("A"));
  EXPECT_TRUE(w.Logged("while the selection is changing"));
}

TEST_F(MenuEventsTest, PressingAndReleasingReachTheControlOnce) {
  struct Presses : Behaviour, PointerDownListener, PointerUpListener, PointerClickListener {
    std::vector<std::string> seen;
    void OnPointerDown(const PointerEvent& e) override { seen.push_back(fmt::format("down {}", e.pointerId)); }
    void OnPointerUp(const PointerEvent& e) override { seen.push_back(fmt::format("up {}", e.pointerId)); }
    void OnPointerClick(const PointerEvent& e) override { seen.push_back(fmt::format("click {}", e.pointerId)); }
  };
  auto* presses = w.Get("B").AddComponent<Presses>();
  w.ClickNow({840, 360});
  w.input.Queue(InputEvent::TouchDown(5, {840, 360}));
  w.Frame();
  w.input.Queue(InputEvent::TouchUp(5, {845, 362}));
  w.Frame();
  EXPECT_EQ(presses->seen, (std::vector<std::string>{"down -1", "up -1", "click -1", "down 5",
                                                     "up 5", "click 5"}));
  EXPECT_EQ(es().selected(), &w.Get("B"));  // a press selects the control
}

}  // namespace
}  // namespace engine::test
