// Animation events: called once each time playback passes them (however far a frame jumps, and
// again on every loop), in time order, on every component of the animated object that has the
// operation, with or without an argument; an event nobody answers is reported once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/AnimationPlayer.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

class AnimationEventsTest : public ::testing::Test {
 protected:
  AnimationEventsTest() {
    object_ = w.Create("Splash");
    probe_ = object_->AddComponent<AnimProbe>();
  }

  AnimationPlayer* Play(std::string_view text, float speed = 1.0f) {
    auto* player = object_->AddComponent<AnimationPlayer>();
    player->clips = {w.Clip("Intro", text)};
    player->GetState("Intro")->speed = speed;
    return player;
  }
  int Pings() const {
    return static_cast<int>(std::count(probe_->calls.begin(), probe_->calls.end(), "Ping"));
  }

  AnimationWorld w;
  SceneObject* object_;
  AnimProbe* probe_;
};

TEST_F(AnimationEventsTest, LoopCallsOncePerPassEvenWhenAFrameJumpsOverTheTime) {
  Play("length = 1\nwrap = \"loop\"\n[[event]]\ntime = 0.3\noperation = \"Ping\"\n");
  // Frames of 0.25 s never land on 0.3 s: the frame that passes it calls it.
  const int expected[] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 3};
  for (int frame = 0; frame < 10; ++frame) {
    w.Frame(0.25);
    EXPECT_EQ(Pings(), expected[frame]) << "after " << frame + 1 << " frames";
  }
}

TEST_F(AnimationEventsTest, AFrameSpanningSeveralLoopsCallsOncePerLoop) {
  Play("length = 1\nwrap = \"loop\"\n[[event]]\ntime = 0.5\noperation = \"Ping\"\n", 10.0f);
  w.Frame(0.25);  // 0 to 2.5 s of the clip: 0.5, 1.5 and 2.5
  EXPECT_EQ(Pings(), 3);
  w.Frame(0.25);  // on to 5 s: 3.5 and 4.5
  EXPECT_EQ(Pings(), 5);
}

TEST_F(AnimationEventsTest, OnceClipCallsItsStartAndEndEventsOnlyOnce) {
  AnimationPlayer* player = Play(R"(
length = 1
[[event]]
time = 1
operation = "Note"
argument = "end"
[[event]]
time = 0
operation = "Note"
argument = "start"
)");
  w.Frames(10, 0.25);
  EXPECT_THAT(probe_->calls, ElementsAre("Note start", "Note end"));
  EXPECT_FALSE(player->IsPlaying("Intro"));

  // Played again, it calls them again.
  player->Play("Intro");
  w.Frames(5, 0.25);
  EXPECT_THAT(probe_->calls, ElementsAre("Note start", "Note end", "Note start", "Note end"));
}

TEST_F(AnimationEventsTest, PingPongCallsOnTheWayOutAndOnTheWayBack) {
  Play("length = 1\nwrap = \"pingPong\"\n[[event]]\ntime = 0.25\noperation = \"Ping\"\n");
  w.Frames(4, 0.25);  // out to the end
  EXPECT_EQ(Pings(), 1);
  w.Frames(3, 0.25);  // back to 0.25
  EXPECT_EQ(Pings(), 2);
  w.Frames(2, 0.25);  // through the start and out again
  EXPECT_EQ(Pings(), 3);
}

TEST_F(AnimationEventsTest, EventsPassedInOneFrameRunInTimeOrder) {
  Play(R"(
length = 1
[[event]]
time = 0.2
operation = "Note"
argument = "second"
[[event]]
time = 0.1
operation = "Note"
argument = "first"
[[event]]
time = 0.2
operation = "Count"
argument = 3
)");
  w.Frame(0.25);
  EXPECT_THAT(probe_->calls, ElementsAre("Note first", "Note second", "Count 3"));
}

TEST_F(AnimationEventsTest, EveryComponentWithTheOperationIsCalled) {
  auto* listener = object_->AddComponent<AnimListener>();
  Play("length = 1\n[[event]]\ntime = 0.5\noperation = \"Ping\"\n");
  w.Frames(3, 0.25);
  EXPECT_EQ(Pings(), 1);
  EXPECT_EQ(listener->pings, 1);
}

TEST_F(AnimationEventsTest, AnEventThatStopsItsClipCutsOffTheRestOfThePass) {
  // The player's own StopAll is an operation like any other.
  AnimationPlayer* player = Play(R"(
length = 1
wrap = "loop"
[[event]]
time = 0.1
operation = "StopAll"
[[event]]
time = 0.2
operation = "Ping"
)");
  w.Frames(3, 0.25);
  EXPECT_FALSE(player->IsPlaying("Intro"));
  EXPECT_EQ(Pings(), 0);
}

TEST_F(AnimationEventsTest, AnEventNobodyAnswersIsReportedOnce) {
  Play(R"(
length = 1
wrap = "loop"
[[event]]
time = 0.5
operation = "Launch"
[[event]]
time = 0.5
operation = "Count"
argument = "many"
)");
  w.Frames(12, 0.25);  // three loops
  EXPECT_EQ(w.CountLogged("'Launch'"), 1);
  EXPECT_EQ(w.CountLogged("no component of object 'Splash' has an operation 'Launch'"), 1);
  EXPECT_EQ(w.CountLogged("animation 'Intro'"), 2);
  // An argument the operation cannot take is reported the same way.
  EXPECT_EQ(w.CountLogged("AnimProbe.Count"), 1);
  EXPECT_TRUE(probe_->calls.empty());
}

}  // namespace
}  // namespace engine::test
