// Timed sequences: the first step at once, later steps at most once per frame after the frame
// updates, waits on game time, stopping (from outside, from inside, by deactivation or
// destruction), failures, and the fate of a stopped coroutine's locals.

#include "engine/core/Sequence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Registration.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace engine::test {

// Counts the coroutine frames alive that hold one.
class AliveToken {
 public:
  // Runs when the coroutine body reaches the token, not when the coroutine is created, so the
  // count covers only sequences that have taken their first step.
  explicit AliveToken(int* count) : count_(count) { ++*count_; }
  ~AliveToken() { --*count_; }
  // A copy would not raise the count, yet its destructor would lower it.
  AliveToken(const AliveToken&) = delete;
  AliveToken& operator=(const AliveToken&) = delete;

 private:
  // Not owned. The destructor writes through it, so the counter must outlive the coroutine frame
  // that holds the token.
  int* count_;
};

// Sequences write "Name@frame" (frames counted from 1) to the journal, which must outlive them.
class SequenceTestActor : public Behaviour {
 public:
  SequenceTestActor(Journal* journal, int* alive) : journal_(journal), alive_(alive) {}

  // Run once in the next OnFrame: sequences started there, as game code starts them.
  std::function<void(SequenceTestActor&)> onNextFrame;
  void OnFrame() override {
    // The member is emptied before the call, so the action runs once and may itself set a new one
    // for the following frame.
    if (auto action = std::exchange(onNextFrame, nullptr)) action(*this);
  }

  // Three steps with two suspensions between them. Started in frame 2, it notes frames 2, 3 and 4
  // and finishes within the last of these.
  Sequence Steps() {
    AliveToken token(alive_);
    Note("Steps0");
    co_await NextFrame();
    Note("Steps1");
    co_await NextFrame();
    Note("Steps2");
  }
  // Has no end of its own, so a test that sees it gone knows that something stopped it or
  // destroyed it.
  Sequence Forever() {
    AliveToken token(alive_);
    for (;;) {
      Note("Forever");
      co_await NextFrame();
    }
  }
  // The wait is 30 frames of 1/60 s at normal time scale, and twice as many at half scale.
  Sequence HalfSecond() {
    AliveToken token(alive_);
    Note("HalfSecond.begin");
    co_await WaitSeconds(0.5);
    Note("HalfSecond.end");
  }
  Sequence StopsItself() {
    AliveToken token(alive_);
    Note("StopsItself.before");
    co_await NextFrame();
    // Called while this very coroutine is executing, so its frame cannot be freed here; it has to
    // last until the next suspension.
    StopSequence("StopsItself");
    Note("StopsItself.after");  // the step goes on until it suspends
    co_await NextFrame();
    Note("StopsItself.never");
  }
  Sequence Starter() {
    AliveToken token(alive_);
    Note("Starter");
    co_await NextFrame();
    Note("Starter.starts");  // from within the sequence pass
    // The new sequence notes its first step inside this call, so "Forever" appears in the journal
    // straight after "Starter.starts" with the same frame number.
    StartSequence("Forever");
    co_await NextFrame();
    Note("Starter.end");
  }
  Sequence Fails() {
    AliveToken token(alive_);
    Note("Fails.before");
    co_await NextFrame();
    // Thrown from a resumed step, where no caller of StartSequence is left on the stack to catch
    // it. Unwinding destroys the token.
    throw std::runtime_error("lost the drone");
  }
  Sequence FailsAtOnce() {
    AliveToken token(alive_);
    throw std::runtime_error("no start");
    // Unreachable, but it makes this function a coroutine. Without it the exception would leave
    // the plain call to FailsAtOnce instead of arising in the sequence's first step.
    co_return;
  }
  Sequence HidesItself() {
    AliveToken token(alive_);
    Note("HidesItself");
    co_await NextFrame();
    // Deactivates the object in the middle of a step. The coroutine still runs to the next
    // co_await and is not resumed after it.
    object().SetActive(false);
    co_await NextFrame();
    Note("HidesItself.never");
  }

  void Note(const std::string& what) {
    // The count is 0 during the first frame, hence the + 1. Between frames it already stands for
    // the coming frame: after one complete frame, a note made outside any update reads "@2".
    journal_->push_back(what + "@" + std::to_string(time().frameCount() + 1));
  }

 private:
  Journal* journal_;
  int* alive_;
};

// StartSequence, StopSequence and IsSequenceRunning find a sequence by these strings, so they must
// match the names used in the tests.
REGISTER_BEHAVIOUR(SequenceTestActor)
    .Sequence("Steps", &SequenceTestActor::Steps)
    .Sequence("Forever", &SequenceTestActor::Forever)
    .Sequence("HalfSecond", &SequenceTestActor::HalfSecond)
    .Sequence("StopsItself", &SequenceTestActor::StopsItself)
    .Sequence("Starter", &SequenceTestActor::Starter)
    .Sequence("Fails", &SequenceTestActor::Fails)
    .Sequence("FailsAtOnce", &SequenceTestActor::FailsAtOnce)
    .Sequence("HidesItself", &SequenceTestActor::HidesItself);

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A sequence made by the caller rather than registered.
Sequence Countdown(Journal* journal, int* alive, int steps) {
  AliveToken token(alive);
  // Suspends after each entry, the last included: with 3 steps it writes Countdown3, Countdown2
  // and Countdown1, then needs one more resumption to return. With 0 steps it would end in its
  // first step.
  for (int i = steps; i > 0; --i) {
    journal->push_back("Countdown" + std::to_string(i));
    co_await NextFrame();
  }
}

// Gives each test a new world, an empty journal and a zero count, so frame numbers start again
// from 1.
class SequenceTest : public ::testing::Test {
 protected:
  SequenceTestActor* MakeActor(const char* name = "Actor") {
    return t.Create(name)->AddComponent<SequenceTestActor>(&journal, &alive);
  }
  // Runs one frame in whose update `actor` starts the sequence.
  void StartInFrame(SequenceTestActor* actor, std::string name) {
    // The name is captured by copy because the action runs later, inside the frame. The result of
    // the start is dropped; the tests judge it by the journal.
    actor->onNextFrame = [name](SequenceTestActor& self) { self.StartSequence(name); };
    t.Frame();
  }
  // Declared first: the world's coroutines are destroyed before these go.
  Journal journal;
  int alive = 0;
  TestWorld t;
};

TEST_F(SequenceTest, FirstStepRunsAtOnceAndEveryLaterStepInTheNextFrame) {
  SequenceTestActor* actor = MakeActor();
  // Spends frame 1, so that the start falls in frame 2 and the journal shows real frame numbers
  // rather than a fixed 1.
  t.Frame();
  StartInFrame(actor, "Steps");  // frame 2
  EXPECT_THAT(journal, ElementsAre("Steps0@2"));
  EXPECT_TRUE(actor->IsSequenceRunning("Steps"));
  // Runs frames 3 to 5. The sequence ends in frame 4, and the extra frame shows that nothing
  // follows.
  t.Frames(3);
  EXPECT_THAT(journal, ElementsAre("Steps0@2", "Steps1@3", "Steps2@4"));
  EXPECT_FALSE(actor->IsSequenceRunning("Steps"));
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(t.world.sequences().runningCount(), 0u);
}

TEST_F(SequenceTest, FirstStepRunsBeforeStartSequenceReturns) {
  SequenceTestActor* actor = MakeActor();
  EXPECT_TRUE(actor->StartSequence("Steps"));
  EXPECT_THAT(journal, ElementsAre("Steps0@1"));
  // One living token means that the coroutine is suspended after its first step, not finished.
  EXPECT_EQ(alive, 1);
}

TEST_F(SequenceTest, StartedBetweenFramesItGoesOnInTheVeryNextFrame) {
  // As when a scene loads before the first frame: the next step belongs to the next frame.
  SequenceTestActor* actor = MakeActor();
  t.Frame();
  ASSERT_TRUE(actor->StartSequence("Steps"));
  // This is frame 2, the number the first step was already noted under. Both steps therefore read
  // "@2", unlike a start made inside an update, whose second step waits a frame.
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("Steps0@2", "Steps1@2"));
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("Steps0@2", "Steps1@2", "Steps2@3"));
}

TEST_F(SequenceTest, NextFrameNeverStepsTwiceInOneFrame) {
  SequenceTestActor* actor = MakeActor();
  // The start happens in the update of frame 1, ahead of that frame's sequence pass. The pass must
  // leave the new sequence alone, or "Forever@1" would appear twice.
  StartInFrame(actor, "Forever");
  t.Frames(4);
  EXPECT_THAT(journal, ElementsAre("Forever@1", "Forever@2", "Forever@3", "Forever@4",
                                   "Forever@5"));
}

TEST_F(SequenceTest, SequenceStartedByAnotherTakesItsFirstStepAtOnceAndThenWaits) {
  SequenceTestActor* actor = MakeActor();
  StartInFrame(actor, "Starter");
  t.Frames(2);
  // In frame 2 Starter resumes and starts Forever, which must not be stepped again in the same
  // pass. In frame 3 both go on, the older one first.
  EXPECT_THAT(journal, ElementsAre("Starter@1", "Starter.starts@2", "Forever@2", "Starter.end@3",
                                   "Forever@3"));
  EXPECT_TRUE(actor->IsSequenceRunning("Forever"));
  EXPECT_FALSE(actor->IsSequenceRunning("Starter"));
  EXPECT_EQ(alive, 1);
}

TEST_F(SequenceTest, WaitSecondsCountsGameTime) {
  SequenceTestActor* actor = MakeActor();
  StartInFrame(actor, "HalfSecond");
  // Started in frame 1, the wait has covered 29/60 s by frame 30, just short of the half second.
  t.Frames(29);
  EXPECT_THAT(journal, ElementsAre("HalfSecond.begin@1"));
  t.Frame();  // 30 frames of 1/60 s after the start
  EXPECT_THAT(journal, ElementsAre("HalfSecond.begin@1", "HalfSecond.end@31"));

  journal.clear();
  // Each frame now advances game time by 1/120 s, so half a second takes 60 frames: from frame 32
  // to frame 92.
  t.time.SetTimeScale(0.5f);
  StartInFrame(actor, "HalfSecond");  // frame 32
  t.Frames(59);
  EXPECT_THAT(journal, SizeIs(1));
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("HalfSecond.begin@32", "HalfSecond.end@92"));
}

TEST_F(SequenceTest, TimeScaleZeroHoldsEverySequenceAndResumingContinuesThem) {
  SequenceTestActor* actor = MakeActor();
  StartInFrame(actor, "Forever");
  StartInFrame(actor, "HalfSecond");  // frame 2: it ends in game frame 32
  t.Frames(9);                        // to frame 11
  journal.clear();
  t.time.SetTimeScale(0.0f);
  // These are frames 12 to 61. The frame count keeps rising while game time stands still, which is
  // why the later entries carry numbers 50 higher than the game frames.
  t.Frames(50);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_TRUE(actor->IsSequenceRunning("Forever"));
  EXPECT_TRUE(actor->IsSequenceRunning("HalfSecond"));

  t.time.SetTimeScale(1.0f);
  t.Frames(20);  // frames 62 to 81: game frames 12 to 31
  EXPECT_THAT(journal, SizeIs(20));
  // Frame 82 is the planned end, frame 32, plus the 50 held frames. Forever adds its 21st entry
  // and HalfSecond its only one, which makes 22.
  t.Frame();
  EXPECT_THAT(journal, SizeIs(22));
  EXPECT_EQ(journal.front(), "Forever@62");
  EXPECT_EQ(journal.back(), "HalfSecond.end@82");
}

TEST_F(SequenceTest, StopSequenceFromOutsideEndsItAtOnce) {
  SequenceTestActor* actor = MakeActor();
  StartInFrame(actor, "Forever");
  actor->StartSequence("Forever");  // a second one under the same name
  EXPECT_EQ(alive, 2);
  actor->StopSequence("Forever");
  // Checked before another frame runs: both coroutines of that name are destroyed inside
  // StopSequence, not at the next pass.
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(actor->IsSequenceRunning("Forever"));
  journal.clear();
  t.Frames(3);
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(SequenceTest, StopSequenceLeavesOtherNamesAndOtherComponents) {
  SequenceTestActor* actor = MakeActor();
  SequenceTestActor* other = MakeActor("Other");
  actor->StartSequence("Forever");
  actor->StartSequence("HalfSecond");
  other->StartSequence("Forever");
  actor->StopSequence("Forever");
  EXPECT_TRUE(actor->IsSequenceRunning("HalfSecond"));
  EXPECT_TRUE(other->IsSequenceRunning("Forever"));
  // Three were started and one was stopped, leaving HalfSecond on this actor and Forever on the
  // other.
  EXPECT_EQ(alive, 2);
  actor->StopAllSequences();
  EXPECT_FALSE(actor->IsSequenceRunning("HalfSecond"));
  EXPECT_EQ(alive, 1);
}

TEST_F(SequenceTest, SequenceMayStopItself) {
  SequenceTestActor* actor = MakeActor();
  StartInFrame(actor, "StopsItself");
  t.Frames(3);
  EXPECT_THAT(journal, ElementsAre("StopsItself.before@1", "StopsItself.after@2"));
  EXPECT_FALSE(actor->IsSequenceRunning("StopsItself"));
  // The stop took effect once the step suspended in frame 2, so the token is gone although the
  // body never reached its end.
  EXPECT_EQ(alive, 0);
}

TEST_F(SequenceTest, StartingIsRefusedOnAnInactiveObjectOrForAnUnknownName) {
  SequenceTestActor* actor = MakeActor("Hidden");
  actor->object().SetActive(false);
  EXPECT_FALSE(actor->StartSequence("Forever"));
  // The coroutine already exists when the start is refused. It is dropped without running, so
  // neither the journal nor the count changes.
  EXPECT_FALSE(actor->StartSequence("Countdown", Countdown(&journal, &alive, 3)));
  EXPECT_EQ(alive, 0);
  // Made active again so that the next refusal can only come from the unknown name.
  actor->object().SetActive(true);
  EXPECT_FALSE(actor->StartSequence("NoSuchSequence"));
  EXPECT_THAT(journal, IsEmpty());
  // Each refusal logs one line. This must be an ASSERT, as the checks below index into the list.
  ASSERT_THAT(t.logLines, SizeIs(3));
  EXPECT_THAT(t.logLines[0], HasSubstr("'Hidden' is inactive"));
  EXPECT_THAT(t.logLines[2], HasSubstr("error: "));
  EXPECT_THAT(t.logLines[2], HasSubstr("'NoSuchSequence'"));
  EXPECT_EQ(t.world.sequences().runningCount(), 0u);
}

TEST_F(SequenceTest, StartingOnAnObjectUnderAnInactiveParentIsRefused) {
  SceneObject* parent = t.Create("Parent");
  SceneObject* child = t.Create("Child", parent);
  auto* actor = child->AddComponent<SequenceTestActor>(&journal, &alive);
  // Only the parent is switched off; being under it is enough for the child's start to be refused.
  parent->SetActive(false);
  EXPECT_FALSE(actor->StartSequence("Steps"));
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(SequenceTest, DeactivatingTheObjectOrAParentStopsItsSequences) {
  SceneObject* parent = t.Create("Parent");
  SceneObject* child = t.Create("Child", parent);
  auto* actor = child->AddComponent<SequenceTestActor>(&journal, &alive);
  actor->StartSequence("Forever");
  actor->StartSequence("HalfSecond");
  parent->SetActive(false);
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(actor->IsSequenceRunning("Forever"));
  parent->SetActive(true);  // nothing resumes
  journal.clear();
  // Longer than the 30 frames HalfSecond waits for, so a sequence that had survived would show
  // itself by its end as well.
  t.Frames(40);
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(SequenceTest, SequenceThatDeactivatesItsObjectStops) {
  SequenceTestActor* actor = MakeActor();
  StartInFrame(actor, "HidesItself");
  t.Frame();
  EXPECT_FALSE(actor->object().activeSelf());
  EXPECT_EQ(alive, 0);
  // Active again, the object could run sequences, so the silence of the next two frames shows that
  // the old one is gone rather than held.
  actor->object().SetActive(true);
  t.Frames(2);
  EXPECT_THAT(journal, ElementsAre("HidesItself@1"));
}

TEST_F(SequenceTest, ThrowingSequenceIsStoppedWithAnErrorAndOthersGoOn) {
  SequenceTestActor* actor = MakeActor();
  StartInFrame(actor, "Fails");
  actor->StartSequence("Forever");
  // Fails throws in frame 2. Frame 3 follows to show that the error is logged once and that
  // Forever is still stepped.
  t.Frames(2);
  EXPECT_FALSE(actor->IsSequenceRunning("Fails"));
  EXPECT_TRUE(actor->IsSequenceRunning("Forever"));
  EXPECT_EQ(alive, 1);
  ASSERT_EQ(t.CountLogged("error: "), 1);
  EXPECT_TRUE(t.Logged("'Fails'"));

  // Here the exception arises inside the call itself. It must not reach the caller, and the count
  // stays at Forever's 1.
  actor->StartSequence("FailsAtOnce");
  EXPECT_EQ(alive, 1);
  EXPECT_TRUE(t.Logged("'FailsAtOnce'"));
  EXPECT_FALSE(actor->IsSequenceRunning("FailsAtOnce"));
}

TEST_F(SequenceTest, CallerMadeSequencesRunAndStopByTheirName) {
  SequenceTestActor* actor = MakeActor();
  actor->onNextFrame = [this](SequenceTestActor& self) {
    // The name given here is the one to stop it by; "Countdown" is not among the registered
    // sequences. Its first entry is written during this call.
    EXPECT_TRUE(self.StartSequence("Countdown", Countdown(&journal, &alive, 5)));
  };
  t.Frame();
  EXPECT_TRUE(actor->IsSequenceRunning("Countdown"));
  t.Frames(2);
  // Stopped with Countdown2 and Countdown1 still to come, so their absence shows that the stop
  // worked.
  actor->StopSequence("Countdown");
  EXPECT_EQ(alive, 0);
  EXPECT_THAT(journal, ElementsAre("Countdown5", "Countdown4", "Countdown3"));
}

TEST_F(SequenceTest, DestroyingTheComponentOrObjectEndsItsSequencesAndTheirLocals) {
  SequenceTestActor* first = MakeActor("First");
  SequenceTestActor* second = MakeActor("Second");
  StartInFrame(first, "Forever");
  second->onNextFrame = [](SequenceTestActor& self) {
    self.StartSequence("Forever");
    self.StartSequence("HalfSecond");
  };
  t.Frame();
  EXPECT_EQ(alive, 3);

  // One actor loses just its component, the other its whole object; the sequences of both must
  // end.
  t.world.Destroy(first);
  t.world.Destroy(&second->object());
  journal.clear();
  t.Frame();  // the sequences were due in this frame, before the end-of-frame destruction
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(t.world.sequences().runningCount(), 0u);
}

TEST_F(SequenceTest, DestroyingEndsSequencesEvenWhileGameTimeStandsStill) {
  SequenceTestActor* actor = MakeActor();
  StartInFrame(actor, "Forever");
  // With game time at zero no sequence is stepped, so the cleanup cannot rely on a step noticing
  // that its owner is gone.
  t.time.SetTimeScale(0.0f);
  t.world.Destroy(&actor->object());
  t.Frame();
  EXPECT_EQ(alive, 0);  // the coroutine went with its component, not at the next sequence pass
  EXPECT_EQ(t.world.sequences().runningCount(), 0u);
}

TEST(SequenceLifetime, EndingTheWorldDestroysRunningSequences) {
  // Declared outside the inner scope because the tokens still lower the count while the world is
  // being destroyed.
  Journal journal;
  int alive = 0;
  {
    TestWorld t;
    auto* actor = t.Create("Actor")->AddComponent<SequenceTestActor>(&journal, &alive);
    actor->StartSequence("Forever");
    actor->StartSequence("Countdown", Countdown(&journal, &alive, 10));
    t.Frame();
    // Both are suspended with steps left, so only the end of the world can bring the count to 0.
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}

TEST(SequenceObject, UnstartedSequenceFreesItsFrame) {
  Journal journal;
  int alive = 0;
  {
    Sequence s = Countdown(&journal, &alive, 3);
    EXPECT_TRUE(s.valid());
    // The move hands the coroutine over: from here on one object holds it, and the other must not
    // free it again.
    Sequence moved = std::move(s);
    EXPECT_FALSE(s.valid());  // NOLINT(bugprone-use-after-move): moved-from state is defined
    EXPECT_TRUE(moved.valid());
  }
  // Created suspended: nothing ran, and the frame is freed without a leak.
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace engine::test
