// Scheduled calls by operation name, on game time: delays, repeats that catch up, time scale 0,
// cancelling, refusals and the order of calls that fall due together.

#include "engine/core/Scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Registration.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace engine::test {

// Writes "Object.Operation@frame" (frames counted from 1) into its journal for every call.
class SchedulerTestTarget : public Behaviour {
 public:
  void Tick() { Note("Tick"); }
  void Other() { Note("Other"); }
  // Cancels its own name while its call is still running, so the scheduler must cope with an entry
  // that disappears in the middle of a catch-up.
  void TickAndStop() {
    Note("TickAndStop");
    CancelScheduled("TickAndStop");
  }
  // Exists to be refused: a scheduled call has no arguments to pass.
  void Takes(int) {}

  // Points at the component's own list by default. Tests redirect it to share one list between
  // targets, or to keep the entries after the component is gone.
  Journal* journal = &calls;
  Journal calls;

 private:
  void Note(const char* name) {
    // The frame count goes up only after the calls have run, so it reads 0 during the first frame;
    // adding 1 gives "@1".
    journal->push_back(object().name() + "." + name + "@" +
                       std::to_string(time().frameCount() + 1));
  }
};

REGISTER_BEHAVIOUR(SchedulerTestTarget)
    .Operation("Tick", &SchedulerTestTarget::Tick)
    .Operation("Other", &SchedulerTestTarget::Other)
    .Operation("TickAndStop", &SchedulerTestTarget::TickAndStop)
    .Operation("Takes", &SchedulerTestTarget::Takes);

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class SchedulerTest : public ::testing::Test {
 protected:
  // Puts each target on an object of its own, whose name becomes the prefix of its journal
  // entries.
  SchedulerTestTarget* MakeTarget(const char* name = "Target") {
    return t.Create(name)->AddComponent<SchedulerTestTarget>();
  }
  TestWorld t;
};

TEST_F(SchedulerTest, CallFiresOnceWhenItsDelayOfGameTimeHasPassed) {
  SchedulerTestTarget* target = MakeTarget();
  ASSERT_TRUE(target->ScheduleCall("Tick", 0.5f));
  EXPECT_TRUE(target->IsScheduled("Tick"));
  // 29 frames of 1/60 s are about 0.483 s, just short of the delay.
  t.Frames(29);
  EXPECT_THAT(target->calls, IsEmpty());
  t.Frame();  // 30 frames of 1/60 s: half a second, give or take the last bit of rounding
  EXPECT_THAT(target->calls, ElementsAre("Target.Tick@30"));
  EXPECT_FALSE(target->IsScheduled("Tick"));
  t.Frames(60);
  EXPECT_THAT(target->calls, SizeIs(1));
}

TEST_F(SchedulerTest, DelaysGivenAsFloatsFireOnTheFrameTheyName) {
  // 0.1f is a little more than 0.1; frames of 0.05 s reach 0.1 s exactly on the second frame.
  SchedulerTestTarget* target = MakeTarget();
  target->ScheduleCall("Tick", 0.1f);
  // The first repeat is due at 0.3 s, on frame 6, so it cannot show up in the two frames below.
  target->ScheduleRepeating("Other", 0.3f, 0.1f);
  t.Frames(2, 0.05);
  EXPECT_THAT(target->calls, ElementsAre("Target.Tick@2"));

  target->calls.clear();
  // With the two frames above this makes 400 frames of 0.05 s. From 0.3 to 20.0 s in steps of 0.1
  // there are 198 calls.
  t.Frames(398, 0.05);  // to 20 s
  ASSERT_THAT(target->calls, SizeIs(198));  // 0.3, 0.4, ... 20.0
  for (std::size_t i = 0; i < target->calls.size(); ++i) {
    // One call every second frame: the first on frame 6, the last on 6 + 2 * 197 = 400. Adding up
    // the small excess of 0.1f over the repeats would push later calls a frame too far.
    ASSERT_EQ(target->calls[i], "Target.Other@" + std::to_string(6 + 2 * i)) << "call " << i;
  }
}

TEST_F(SchedulerTest, TimeScaleZeroHoldsCallsAndResumingContinuesWhereTheyWere) {
  SchedulerTestTarget* target = MakeTarget();
  target->ScheduleCall("Tick", 0.5f);
  // 15 frames use up 0.25 s, half of the delay.
  t.Frames(15);
  t.time.SetTimeScale(0.0f);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(t.Frame(), 0);  // no physics steps
    EXPECT_EQ(t.time.deltaTime(), 0.0f);
  }
  EXPECT_THAT(target->calls, IsEmpty());
  EXPECT_TRUE(target->IsScheduled("Tick"));

  t.time.SetTimeScale(1.0f);
  // 15 + 14 = 29 frames of running time, again one short.
  t.Frames(14);
  EXPECT_THAT(target->calls, IsEmpty());
  t.Frame();
  // Frames are counted even while time stands still: 15 + 100 + 15 = 130.
  EXPECT_THAT(target->calls, ElementsAre("Target.Tick@130"));
}

TEST_F(SchedulerTest, SlowTimeScaleStretchesTheDelay) {
  SchedulerTestTarget* target = MakeTarget();
  target->ScheduleCall("Tick", 0.5f);
  // The scale is set after scheduling and still counts, because the delay is measured in game
  // time: at half speed the 30 frames become 60.
  t.time.SetTimeScale(0.5f);
  t.Frames(59);
  EXPECT_THAT(target->calls, IsEmpty());
  t.Frame();
  EXPECT_THAT(target->calls, ElementsAre("Target.Tick@60"));
}

TEST_F(SchedulerTest, RepeatingCallCatchesUpOneCallPerInterval) {
  SchedulerTestTarget* target = MakeTarget();
  // Interval and frame lengths are powers of two, so the sums are exact and no rounding can move a
  // call to another frame.
  target->ScheduleRepeating("Tick", 0.0625f, 0.0625f);
  // 0.25 / 0.0625 = 4 intervals fit into this one frame, which therefore makes four calls.
  t.Frame(0.25);
  EXPECT_THAT(target->calls,
              ElementsAre("Target.Tick@1", "Target.Tick@1", "Target.Tick@1", "Target.Tick@1"));
  t.Frame(0.125);
  // Half as long a frame adds two more calls to the four.
  EXPECT_THAT(target->calls, SizeIs(6));
  // Frames shorter than the interval: a call every other frame.
  target->calls.clear();
  t.Frames(4, 0.03125);
  EXPECT_THAT(target->calls, ElementsAre("Target.Tick@4", "Target.Tick@6"));
}

TEST_F(SchedulerTest, ZeroIntervalRepeatsOncePerFrame) {
  SchedulerTestTarget* target = MakeTarget();
  // Catching up with an interval of zero would never end, so such a repeat is limited to one call
  // per frame.
  target->ScheduleRepeating("Tick", 0.0f, 0.0f);
  t.Frames(3, 0.25);
  EXPECT_THAT(target->calls, ElementsAre("Target.Tick@1", "Target.Tick@2", "Target.Tick@3"));
}

TEST_F(SchedulerTest, CancelByNameLeavesTheOtherCalls) {
  SchedulerTestTarget* target = MakeTarget();
  SchedulerTestTarget* bystander = MakeTarget("Bystander");
  target->ScheduleRepeating("Tick", 0.0f, 0.25f);
  target->ScheduleRepeating("Tick", 0.1f, 0.25f);  // two under the same name
  target->ScheduleCall("Other", 0.5f);
  bystander->ScheduleCall("Tick", 0.5f);
  // Removes both repeats at once; neither the other name nor the same name on another component is
  // affected.
  target->CancelScheduled("Tick");
  EXPECT_FALSE(target->IsScheduled("Tick"));
  EXPECT_TRUE(target->IsScheduled("Other"));
  t.Frames(2, 0.25);
  EXPECT_THAT(target->calls, ElementsAre("Target.Other@2"));
  EXPECT_THAT(bystander->calls, ElementsAre("Bystander.Tick@2"));

  target->ScheduleRepeating("Tick", 0.0f, 0.25f);
  target->ScheduleCall("Other", 0.25f);
  target->CancelAllScheduled();
  t.Frames(2, 0.25);
  // The list still holds just its old entry, so neither of the two new calls ran in frames 3 and
  // 4.
  EXPECT_THAT(target->calls, ElementsAre("Target.Other@2"));
}

TEST_F(SchedulerTest, RepeatingCallMayCancelItself) {
  SchedulerTestTarget* target = MakeTarget();
  target->ScheduleRepeating("TickAndStop", 0.0f, 0.05f);
  t.Frame(0.25);  // five calls were due; the first one cancels the rest
  t.Frames(3, 0.25);
  EXPECT_THAT(target->calls, ElementsAre("Target.TickAndStop@1"));
  EXPECT_FALSE(target->IsScheduled("TickAndStop"));
}

TEST_F(SchedulerTest, UnknownOrParameterisedOperationsAreRefusedWithALogLine) {
  SchedulerTestTarget* target = MakeTarget("Launcher");
  EXPECT_FALSE(target->ScheduleCall("Missing", 1.0f));
  EXPECT_FALSE(target->ScheduleRepeating("Takes", 1.0f, 1.0f));
  // Each refusal writes one line; the assertion also guards the indexing below.
  ASSERT_THAT(t.logLines, SizeIs(2));
  for (const std::string& line : t.logLines) {
    EXPECT_THAT(line, ::testing::StartsWith("error: "));
    EXPECT_THAT(line, ::testing::HasSubstr("SchedulerTestTarget"));
    EXPECT_THAT(line, ::testing::HasSubstr("'Launcher'"));
  }
  EXPECT_THAT(t.logLines[0], ::testing::HasSubstr("'Missing'"));
  EXPECT_THAT(t.logLines[1], ::testing::HasSubstr("'Takes'"));
  EXPECT_FALSE(target->IsScheduled("Missing"));
  // A refused call leaves no entry behind in the scheduler.
  EXPECT_EQ(t.world.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, UnregisteredComponentCannotSchedule) {
  // Without a registered type there are no operations to look "Tick" up in, so even a call without
  // delay is refused.
  Recorder* plain = t.Create("Plain")->AddComponent<Recorder>(nullptr, "P");
  EXPECT_FALSE(plain->ScheduleCall("Tick", 0.0f));
  EXPECT_TRUE(t.Logged("(unregistered)"));
}

TEST_F(SchedulerTest, CallsDueTogetherRunEarliestFirstThenInSchedulingOrder) {
  Journal shared;
  SchedulerTestTarget* a = MakeTarget("A");
  SchedulerTestTarget* b = MakeTarget("B");
  a->journal = &shared;
  b->journal = &shared;
  // Calls are scheduled out of time order and alternate between the targets, so neither grouping
  // by target nor plain scheduling order would give the expected list.
  b->ScheduleCall("Tick", 0.5f);
  a->ScheduleCall("Other", 0.5f);
  a->ScheduleCall("Tick", 0.75f);
  b->ScheduleCall("Other", 0.25f);
  a->ScheduleCall("Tick", 0.5f);
  t.Frame(1.0 / 3.0);  // the longest frame: everything up to 1/3 s
  t.Frame(1.0 / 3.0);
  t.Frame(1.0 / 3.0);
  // Earliest first; the three due at 0.5 s in the order they were scheduled.
  EXPECT_THAT(shared, ElementsAre("B.Other@1", "B.Tick@2", "A.Other@2", "A.Tick@2", "A.Tick@3"));
  EXPECT_EQ(t.world.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, CallsGoOnWhileTheObjectIsInactiveOrTheComponentDisabled) {
  SceneObject* parent = t.Create("Parent");
  SchedulerTestTarget* target = MakeTarget();
  target->object().SetParent(parent);
  target->ScheduleRepeating("Tick", 0.25f, 0.25f);
  // The three frames cover an inactive parent, then an inactive object as well, and last a
  // disabled component on an active object.
  parent->SetActive(false);
  t.Frame(0.25);
  target->object().SetActive(false);
  t.Frame(0.25);
  target->object().SetActive(true);
  parent->SetActive(true);
  target->SetEnabled(false);
  t.Frame(0.25);
  EXPECT_THAT(target->calls, ElementsAre("Target.Tick@1", "Target.Tick@2", "Target.Tick@3"));
}

TEST_F(SchedulerTest, CallsOfADestroyedComponentNeverRun) {
  SchedulerTestTarget* target = MakeTarget();
  SchedulerTestTarget* other = MakeTarget("Other");
  // Shows at the end that the component is really gone, as the reference then reads as empty.
  const Ref<SchedulerTestTarget> ref = target;
  Journal targetCalls;
  Journal otherCalls;  // both outlive their components
  target->journal = &targetCalls;
  other->journal = &otherCalls;
  target->ScheduleRepeating("Tick", 0.25f, 0.25f);
  other->ScheduleRepeating("Tick", 0.25f, 0.25f);
  t.Frame(0.25);
  t.world.Destroy(target);  // due again in this very frame
  t.Frame(0.25);
  // Destroying the whole object must drop its component's calls just as destroying the component
  // does.
  t.world.Destroy(&other->object());
  t.Frames(4, 0.25);
  EXPECT_FALSE(ref);
  EXPECT_THAT(targetCalls, ElementsAre("Target.Tick@1"));
  EXPECT_THAT(otherCalls, ElementsAre("Other.Tick@1", "Other.Tick@2"));
  EXPECT_EQ(t.world.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, DestroyingCancelsCallsEvenWhileGameTimeStandsStill) {
  SchedulerTestTarget* target = MakeTarget();
  target->ScheduleRepeating("Tick", 0.0f, 0.5f);
  target->ScheduleCall("Other", 1.0f);
  // With time at a standstill no call falls due, so the entries must go because of the destruction
  // and not when their turn comes.
  t.time.SetTimeScale(0.0f);
  t.world.Destroy(&target->object());
  // One frame is enough to clear both the repeat and the single call.
  t.Frame();
  EXPECT_EQ(t.world.scheduler().pendingCount(), 0u);
}

}  // namespace
}  // namespace engine::test
