// The menu widgets: where a sliding panel and a growing panel come to rest, hiding halting a
// slide, one control holding both hover and selection, and the splash handing over to the menu
// (or staying, with a clear log line, when there is no menu to go to) and ending on Escape.

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "game/menus/widgets/HighlightFix.h"
#include "game/menus/widgets/PanelAnimator.h"
#include "game/menus/widgets/PanelExpander.h"
#include "game/menus/widgets/Splash.h"
#include "tests/game/support/GameTestSupport.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec3;
using test::GameWorld;

// A panel object built the way a scene builds one: settings in place before it comes to life.
template <class Widget, class Configure>
Widget& MakePanel(GameWorld& world, Vec3 position, Vec3 scale, Configure configure) {
  engine::World& w = world.engine().world();
  // Settings are written inside the batch and Awaken comes last, so the widget's start-up code
  // finds the position, scale and options the test asked for instead of defaults.
  w.BeginBatch();
  SceneObject* panel = w.CreateObject("Panel");
  panel->transform().SetPosition(position);
  panel->transform().SetLocalScale(scale);
  auto* widget = panel->AddComponent<Widget>();
  configure(*widget);
  w.EndBatch();
  w.Awaken(*panel);
  return *widget;
}

// The offsets keep their defaults, so the start and the target coincide. The distance is then
// already zero, which counts as arrived.
TEST(PanelAnimator, WithoutOffsetsItStartsInPlaceAndStopsAtOnce) {
  GameWorld world;
  auto& panel = MakePanel<PanelAnimator>(world, Vec3(300, 200, 0), Vec3(1), [](PanelAnimator&) {});
  EXPECT_EQ(panel.transform().position(), Vec3(300, 200, 0));
  EXPECT_EQ(panel.targetPosition, Vec3(300, 200, 0));
  // No frame has been run, so the sequence must have both begun and ended inside MakePanel.
  EXPECT_FALSE(panel.IsSequenceRunning("Animate")) << "ended on its first step";
}

TEST(PanelAnimator, AnOffsetPanelSlidesBackAndRestsWithinFiveUnits) {
  struct Case {
    float offsetX, offsetY;
  } cases[] = {{0, -400}, {520, 0}, {-300, 150}};
  // Each case gets a world of its own, so no panel or elapsed time carries over from the case
  // before.
  for (const Case& c : cases) {
    GameWorld world;
    auto& panel = MakePanel<PanelAnimator>(world, Vec3(640, 360, 0), Vec3(1), [&](PanelAnimator& p) {
      p.OffsetX = c.offsetX;
      p.OffsetY = c.offsetY;
      p.Speed = 4;
    });
    // Before any frame the panel is exactly at its target plus the offset. For {520, 0} that is
    // (640 + 520, 360) = (1160, 360).
    EXPECT_EQ(panel.transform().position(), Vec3(640 + c.offsetX, 360 + c.offsetY, 0));
    // Five frames are about 0.083 s. The shortest slide here, {-300, 150}, is about 335 units
    // long, so a panel less than 100 from its target by now would have jumped, not eased.
    world.Frames(5);
    const float early = engine::Distance(panel.transform().position(), panel.targetPosition);
    EXPECT_GT(early, 100.0f) << "eases in over many frames";
    world.Run(3.0);
    // The two bounds work together: the upper one proves that the panel arrived, the lower one
    // that the last few units are left untravelled. Code that needs the exact place should read
    // targetPosition, not the resting position.
    const float rest = engine::Distance(panel.transform().position(), panel.targetPosition);
    EXPECT_LE(rest, PanelAnimator::kArrivedDistance) << c.offsetX << "," << c.offsetY;
    EXPECT_GT(rest, 0.5f) << "rests where it stopped, not snapped onto the target";
    EXPECT_FALSE(panel.IsSequenceRunning("Animate"));
  }
}

TEST(PanelAnimator, HidingHaltsTheSlideAndResetStartsItAgain) {
  GameWorld world;
  auto& panel = MakePanel<PanelAnimator>(world, Vec3(640, 360, 0), Vec3(1), [](PanelAnimator& p) {
    p.OffsetY = -400;
    p.Speed = 4;
  });
  world.Frames(5);
  // Deactivating the object is what ends the slide. The position is read right after it, then
  // compared after one second hidden and another second shown, so a slide that went on in either
  // state would be caught.
  panel.object().SetActive(false);
  const Vec3 halted = panel.transform().position();
  world.Run(1.0);
  panel.object().SetActive(true);
  world.Run(1.0);
  EXPECT_EQ(panel.transform().position(), halted) << "showing it again does not restart it";
  // Reset puts y back to 360 - 400 = -40 and takes one step before it returns. No frame runs
  // before the checks, so y must already be above -40, yet still below 0.
  panel.Reset();
  // Back at the offset start, less the first step taken at once.
  EXPECT_LT(panel.transform().position().y, 0.0f);
  EXPECT_GT(panel.transform().position().y, -40.0f);
  world.Run(3.0);
  // The goal is still the original (640, 360), so Reset does not take the place where the slide
  // was halted as a new target.
  EXPECT_LE(engine::Distance(panel.transform().position(), Vec3(640, 360, 0)), 5.0f);
}

TEST(PanelExpander, GrowsToItsFactorsHalfASecondAfterItStarts) {
  GameWorld world;
  auto& panel = MakePanel<PanelExpander>(world, Vec3(0), Vec3(0.7f, 0.1f, 1.0f), [](PanelExpander&) {});
  // Run turns 0.45 s into 27 frames, just short of the 30 that make up the half-second wait.
  world.Run(0.45);
  EXPECT_EQ(panel.transform().localScale(), Vec3(0.7f, 0.1f, 1.0f)) << "waits half a second";
  // The end scale is already known while the panel waits. With the default factors the height goes
  // from 0.1 to 1.0, which is tenfold.
  EXPECT_NEAR(panel.endScale.y, 1.0f, 1e-6f);
  // This is 0.95 s after the start, so the growth has been going for roughly 0.45 s. The wide
  // bounds below only ask for a height clearly between start and end.
  world.Run(0.5);
  const float partway = panel.transform().localScale().y;
  EXPECT_GT(partway, 0.2f);
  EXPECT_LT(partway, 0.95f) << "grows gradually";
  // The long run leaves the growth time to finish, so that the sequence itself ends and does not
  // merely come close to the end scale.
  world.Run(20.0);
  EXPECT_NEAR(panel.transform().localScale().y, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(panel.transform().localScale().x, 0.7f) << "ScaleX 1 keeps the width";
  EXPECT_FLOAT_EQ(panel.transform().localScale().z, 1.0f);
  EXPECT_FALSE(panel.IsSequenceRunning("Expand"));
}

// Two buttons side by side on a canvas with an event system.
class HighlightFixTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::World& w = world.engine().world();
    w.BeginBatch();
    w.CreateObject("Event System")->AddComponent<engine::EventSystem>();
    SceneObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    left = AddButton(w, *canvas, "Left", -200);
    right = AddButton(w, *canvas, "Right", 200);
    w.EndBatch();
    // Only root objects are awakened here. The buttons are parented to the canvas, so they come to
    // life through it.
    for (SceneObject* root : w.roots()) w.Awaken(*root);
    world.Frame();
  }
  // The centres are 400 units apart and each button is 200 wide, which leaves a gap of 200. A
  // pointer at one centre therefore cannot touch the other button.
  engine::Button* AddButton(engine::World& w, SceneObject& canvas, const char* name, float x) {
    SceneObject* o = w.CreateObject(name);
    o->SetParent(&canvas, false);
    auto* rect = o->AddComponent<engine::RectLayout>();
    rect->anchoredPosition = engine::Vec2(x, 0);
    rect->sizeDelta = engine::Vec2(200, 80);
    o->AddComponent<engine::Image>();
    auto* button = o->AddComponent<engine::Button>();
    o->AddComponent<HighlightFix>();
    return button;
  }
  engine::EventSystem& events() { return *engine::EventSystem::Find(world.engine().world()); }
  // The centre of the button's world rectangle is used directly as the mouse position, so this
  // relies on canvas and pointer coordinates agreeing. The event is only queued; the frame after
  // it delivers the move.
  void MoveMouseTo(engine::Button* button) {
    world.input().Queue(engine::InputEvent::MouseMove(button->rect()->worldRect().centre()));
    world.Frame();
  }

  GameWorld world;
  engine::Button* left = nullptr;
  engine::Button* right = nullptr;
};

TEST_F(HighlightFixTest, ThePointerSelectsWhatItEntersAndTheKeysTakeTheHoverAlong) {
  // Selection starts on the left button so that entering the right one has to move it. With
  // nothing selected, the test could not tell moving a selection from making a first one.
  events().SetSelected(&left->object());
  MoveMouseTo(right);
  EXPECT_EQ(events().selected(), &right->object()) << "hover and selection on the same control";
  EXPECT_TRUE(right->hovered());
  EXPECT_FALSE(left->hovered());
  // The keys move the selection back; the control left behind drops its hover highlight.
  events().Navigate(engine::NavDirection::Left);
  EXPECT_EQ(events().selected(), &left->object());
  // The mouse has not moved and no frame has run since Navigate, so the hover must be dropped as
  // part of the selection change itself.
  EXPECT_FALSE(right->hovered()) << "no second lit control under the resting mouse";
  EXPECT_NE(right->state(), engine::Selectable::State::Highlighted);
}

TEST(SplashScene, HandsOverToTheNamedSceneWhenItsAnimationHasPlayed) {
  GameWorld world;
  world.Load("Splash");
  auto& splash = world.Get<Splash>("Splash");
  // Both fields are overwritten after loading but before the first frame. A WaitTime of 0 leaves
  // the animation as the only delay, and the checks place its end between 3.0 and 4.5 s.
  splash.SkipScene = "FlightField";
  splash.WaitTime = 0;
  world.Run(3.0);
  EXPECT_EQ(world.engine().scenes().currentScene(), "Splash") << "the animation is still playing";
  world.Run(1.5);
  EXPECT_EQ(world.engine().scenes().currentScene(), "FlightField");
}

TEST(SplashScene, WithoutTheMenuItStaysAndSaysWhy) {
  GameWorld world;
  world.Load("Splash");
  world.Get<Splash>("Splash").SkipScene = "No Such Menu";
  // WaitTime keeps the scene's own value here, so the run is longer than in the test above to
  // cover the animation and the wait. The log line proves that the change of scene was really
  // tried.
  world.Run(7.0);
  EXPECT_EQ(world.engine().scenes().currentScene(), "Splash");
  EXPECT_TRUE(world.Logged("no scene named 'No Such Menu'"));
  EXPECT_FALSE(world.engine().quitRequested());
}

TEST(SplashScene, EscapeEndsTheProgramBeforeTheMenuLoads) {
  GameWorld world;
  world.Load("Splash");
  world.Get<Splash>("Splash").SkipScene = "FlightField";
  // One second is well inside the animation, and the scene named above is a real one, so the quit
  // request cannot be the result of a failed hand-over.
  world.Run(1.0);
  world.KeyDown(engine::Key::Escape);
  world.Frame();
  EXPECT_TRUE(world.engine().quitRequested());
}

}  // namespace
}  // namespace game
