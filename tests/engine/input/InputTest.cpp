/*
 * Checks how queued events turn into input state that holds for one frame. The tests queue
 * InputEvent values, call BeginFrame with the frame's length in seconds and then read keys, axes,
 * touches and GUI events. Nothing queued shows before BeginFrame, and edges, scroll and GUI events
 * are gone after the next one, so each check depends on which two calls it stands between. A
 * second press of a key that already went down in a frame stays queued, with everything behind it,
 * for the next frame; otherwise two quick presses would merge into one.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Builds an input with a single axis, D pulling it up and A down. The remaining settings are the
// defaults of AxisDefinition, and the smoothed value expected further down depends on them.
Input WithAxis() {
  Input input;
  AxisDefinition horizontal;
  horizontal.name = "Horizontal";
  horizontal.positive = {Key::D};
  horizontal.negative = {Key::A};
  input.axes().Define(horizontal);
  return input;
}

TEST(Input, EventsTakeEffectAtTheNextFrameWithEdgesForOneFrame) {
  Input input;
  input.Queue(InputEvent::KeyDown(Key::W));
  EXPECT_FALSE(input.GetKey(Key::W)) << "nothing changes between frames";
  input.BeginFrame(1.0f / 60);
  EXPECT_TRUE(input.GetKey(Key::W));
  EXPECT_TRUE(input.GetKeyDown(Key::W));
  EXPECT_TRUE(input.GetKeyDown("w")) << "by name, ignoring case";
  input.BeginFrame(1.0f / 60);
  EXPECT_TRUE(input.GetKey(Key::W));
  EXPECT_FALSE(input.GetKeyDown(Key::W));
  input.Queue(InputEvent::KeyUp(Key::W));
  input.BeginFrame(1.0f / 60);
  EXPECT_FALSE(input.GetKey(Key::W));
  EXPECT_TRUE(input.GetKeyUp(Key::W));
  input.BeginFrame(1.0f / 60);
  EXPECT_FALSE(input.GetKeyUp(Key::W));
}

TEST(Input, APressAndReleaseWithinOneFrameIsStillSeen) {
  Input input;
  input.Queue(InputEvent::KeyDown(Key::Space));
  input.Queue(InputEvent::KeyUp(Key::Space));
  input.BeginFrame(1.0f / 60);
  // Both edges are reported although the key is already up again; GetKey tells only the state
  // after the last event of the frame.
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKeyUp(Key::Space));
  EXPECT_FALSE(input.GetKey(Key::Space));
}

// Which keys went down in each of the next frames, until the journal is empty.
std::vector<std::vector<KeyCodeValue>> DownsPerFrame(Input& input, int frames) {
  std::vector<std::vector<KeyCodeValue>> result;
  for (int i = 0; i < frames; ++i) {
    input.BeginFrame(1.0f / 60);
    std::vector<KeyCodeValue> downs;
    // Keys are tried in this fixed order, so a frame's list follows it and not the order of the
    // presses. A key missing here would go unreported.
    for (KeyCodeValue key : {Key::Down, Key::Up, Key::Return, Key::A}) {
      if (input.GetKeyDown(key)) downs.push_back(key);
    }
    result.push_back(downs);
  }
  return result;
}

TEST(Input, EveryPressOfAFastBurstIsItsOwnWentDown) {
  Input input;
  for (KeyCodeValue key : {Key::Down, Key::Down, Key::Down, Key::Return}) {
    input.Queue(InputEvent::KeyDown(key));
    input.Queue(InputEvent::KeyUp(key));
  }
  // Frame one takes the first Down pair and stops at the second press of Down, and frame two does
  // the same. Frame three takes the last Down pair and also Return, which is a different key and
  // need not wait. The fourth finds the queue empty.
  const std::vector<std::vector<KeyCodeValue>> expected = {
      {Key::Down}, {Key::Down}, {Key::Down, Key::Return}, {}};
  EXPECT_EQ(DownsPerFrame(input, 4), expected);
  EXPECT_FALSE(input.GetKey(Key::Down));
  EXPECT_FALSE(input.GetKey(Key::Return));
}

TEST(Input, AHeldBurstStillEndsReleasedAndKeepsItsOrderForTheGui) {
  Input input;
  input.Queue(InputEvent::KeyDown(Key::A));
  input.Queue(InputEvent::KeyUp(Key::A));
  input.Queue(InputEvent::KeyDown(Key::Up));
  input.Queue(InputEvent::KeyDown(Key::A));  // held from here on
  // This frame takes A down, A up and Up down, then stops at the second press of A. That makes
  // three of the four GUI events, still in the order they were queued.
  input.BeginFrame(1.0f / 60);
  EXPECT_TRUE(input.GetKeyDown(Key::A));
  EXPECT_TRUE(input.GetKeyUp(Key::A));
  EXPECT_TRUE(input.GetKeyDown(Key::Up));
  ASSERT_EQ(input.guiEvents().size(), 3u) << "the second press waits with its GUI event";
  EXPECT_EQ(input.guiEvents()[2].keyCode, Key::Up);
  input.BeginFrame(1.0f / 60);
  EXPECT_TRUE(input.GetKeyDown(Key::A));
  // The release belonged to the previous frame. Only the second press is left for this one, so A
  // now reads as held.
  EXPECT_FALSE(input.GetKeyUp(Key::A));
  EXPECT_TRUE(input.GetKey(Key::A));
  EXPECT_TRUE(input.GetKey(Key::Up));
  ASSERT_EQ(input.guiEvents().size(), 1u);
  EXPECT_EQ(input.guiEvents()[0].type, GuiEvent::Type::KeyDown);
  // The key was released in between, so this is a new press for the GUI and not a repeat.
  EXPECT_FALSE(input.guiEvents()[0].repeat);
  input.BeginFrame(1.0f / 60);
  EXPECT_FALSE(input.GetKeyDown(Key::A)) << "nothing is left over";
  EXPECT_TRUE(input.guiEvents().empty());
}

TEST(Input, RepeatsAndDifferentKeysNeverWaitForTheNextFrame) {
  Input input;
  input.Queue(InputEvent::KeyDown(Key::A));
  input.Queue(InputEvent::KeyDown(Key::A, true));
  input.Queue(InputEvent::KeyDown(Key::A, true));
  input.Queue(InputEvent::KeyDown(Key::Up));
  input.Queue(InputEvent::KeyUp(Key::Up));
  input.Queue(InputEvent::KeyDown(Key::Down));
  // All six events fit into one frame: repeats of A don't count as further presses, and Up and
  // Down each go down just once.
  input.BeginFrame(1.0f / 60);
  EXPECT_EQ(input.guiEvents().size(), 6u);
  EXPECT_TRUE(input.GetKeyDown(Key::Up));
  EXPECT_TRUE(input.GetKeyDown(Key::Down));
  input.BeginFrame(1.0f / 60);
  EXPECT_TRUE(input.guiEvents().empty());
  EXPECT_FALSE(input.GetKeyDown(Key::A));
}

TEST(Input, RepeatsReachTheGuiButNotTheKeyState) {
  Input input;
  input.Queue(InputEvent::KeyDown(Key::A));
  // This frame uses up the real press, so a down edge in the next one could come only from the
  // repeat.
  input.BeginFrame(0.01f);
  input.Queue(InputEvent::KeyDown(Key::A, true));
  input.Queue(InputEvent::KeyUp(Key::A));
  input.BeginFrame(0.01f);
  EXPECT_FALSE(input.GetKeyDown(Key::A)) << "a repeat is not a new press";
  ASSERT_EQ(input.guiEvents().size(), 2u);
  EXPECT_EQ(input.guiEvents()[0].type, GuiEvent::Type::KeyDown);
  EXPECT_TRUE(input.guiEvents()[0].repeat);
  EXPECT_EQ(input.guiEvents()[1].type, GuiEvent::Type::KeyUp);
  EXPECT_EQ(input.guiEvents()[1].keyCode, Key::A);
  input.BeginFrame(0.01f);
  EXPECT_TRUE(input.guiEvents().empty()) << "GUI events last one frame";
}

TEST(Input, TheMouseMovesThePointerAndItsButtonsArePointerEventsForTheGui) {
  Input input;
  // The mouse counts as present only after its first event has been taken in by a frame.
  EXPECT_FALSE(input.mousePresent());
  input.Queue(InputEvent::MouseMove({200, 100}));
  input.Queue(InputEvent::KeyDown(Key::Mouse0));
  input.Queue(InputEvent::Scroll({0, 1}));
  input.Queue(InputEvent::Scroll({0, 2}));
  input.BeginFrame(0.01f);
  EXPECT_TRUE(input.mousePresent());
  EXPECT_EQ(input.mousePosition(), Vec2(200, 100));
  EXPECT_TRUE(input.GetKeyDown(Key::Mouse0)) << "buttons are held like keys";
  // The two scrolls of 1 and 2 add up to 3. They produce no GUI event, so four queued events leave
  // only two in the GUI list.
  EXPECT_EQ(input.scrollDelta(), Vec2(0, 3));
  ASSERT_EQ(input.guiEvents().size(), 2u);
  EXPECT_EQ(input.guiEvents()[0].type, GuiEvent::Type::PointerMove);
  EXPECT_EQ(input.guiEvents()[1].type, GuiEvent::Type::PointerDown);
  // The press was queued without a position and takes the one from the move before it, so the
  // order of the two events matters.
  EXPECT_EQ(input.guiEvents()[1].position, Vec2(200, 100));
  EXPECT_FALSE(input.guiEvents()[1].IsKey()) << "a click is no key event";
  input.BeginFrame(0.01f);
  EXPECT_EQ(input.scrollDelta(), Vec2(0, 0));
}

TEST(Input, UnknownKeyNamesReadFalse) {
  Input input;
  input.Queue(InputEvent::KeyDown(Key::F9));
  input.BeginFrame(0.01f);
  // F9 is found by name, so the false results that follow come from the names and not from a key
  // that isn't down.
  EXPECT_TRUE(input.GetKeyDown("f9"));
  EXPECT_FALSE(input.GetKeyDown("f99"));
  EXPECT_FALSE(input.GetKey(""));
}

TEST(Input, AxesFollowKeysHoldsAndAnalogValues) {
  Input input = WithAxis();
  input.Queue(InputEvent::KeyDown(Key::D));
  input.BeginFrame(0.1f);
  // The smoothed value has climbed for 0.1 s at 3 per second, giving 0.3, while the raw value
  // jumps straight to 1.
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-6f);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
  input.Queue(InputEvent::KeyUp(Key::D));
  input.Queue(InputEvent::Analog("Horizontal", -0.6f));
  input.BeginFrame(0.1f);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), -0.6f);
  // A hold takes precedence over the analog value and also sets the smoothed axis at once, without
  // a climb.
  input.Queue(InputEvent::Hold("Horizontal", 0.25f));
  input.BeginFrame(0.1f);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.25f);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.25f);
  // This lifts only the hold. The analog value was sent two frames earlier and persists without
  // being queued again.
  input.Queue(InputEvent::Release("Horizontal"));
  input.BeginFrame(0.1f);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), -0.6f) << "the analog value is back";
}

TEST(Input, LosingFocusReleasesEverythingOnce) {
  Input input = WithAxis();
  input.Queue(InputEvent::KeyDown(Key::D));
  input.Queue(InputEvent::TouchDown(1, {10, 10}));
  input.BeginFrame(0.1f);
  // No key-up or touch-up is queued; losing focus alone has to end both.
  input.Queue(InputEvent::FocusChange(false));
  input.BeginFrame(0.1f);
  EXPECT_FALSE(input.GetKey(Key::D));
  EXPECT_TRUE(input.GetKeyUp(Key::D)) << "the held key ends with a release, not stuck";
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
  // The touch stays listed for one frame as cancelled, so that readers can notice its end, and is
  // gone after the next BeginFrame.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Cancelled);
  ASSERT_EQ(input.focusChanges().size(), 1u);
  EXPECT_FALSE(input.focusChanges()[0]);
  input.BeginFrame(0.1f);
  EXPECT_FALSE(input.GetKeyUp(Key::D));
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(Input, TouchesGoThroughTheirPhases) {
  Input input;
  input.Queue(InputEvent::TouchDown(3, {100, 50}));
  input.BeginFrame(0.01f);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(input.touches()[0].fingerId, 3);

  input.BeginFrame(0.01f);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);

  input.Queue(InputEvent::TouchMove(3, {110, 40}));
  input.Queue(InputEvent::TouchMove(3, {130, 45}));
  input.BeginFrame(0.01f);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(input.touches()[0].position, Vec2(130, 45));
  // The delta runs from the last frame's position to the newest one: (130, 45) minus (100, 50) is
  // (30, -5). The stop at (110, 40) doesn't show.
  EXPECT_EQ(input.touches()[0].deltaPosition, Vec2(30, -5)) << "moves within a frame add up";

  input.Queue(InputEvent::TouchUp(3, {130, 45}));
  input.BeginFrame(0.01f);
  // An ended touch is still listed for this frame and dropped by the next.
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
  input.BeginFrame(0.01f);
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(Input, ATouchThatBeginsAndMovesInOneFrameStillReadsBegan) {
  Input input;
  input.Queue(InputEvent::TouchDown(0, {0, 0}));
  input.Queue(InputEvent::TouchMove(0, {5, 0}));
  input.BeginFrame(0.01f);
  ASSERT_EQ(input.touchCount(), 1);
  // Began wins over Moved within the same frame, so no reader misses the start of a touch, but the
  // position is already the latest.
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(input.touches()[0].position, Vec2(5, 0));
}

}  // namespace
}  // namespace engine
