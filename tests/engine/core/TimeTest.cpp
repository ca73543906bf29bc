// Time as the frame loop advances it: scaled and unscaled frame time, fixed physics steps that
// neither lose nor gain steps to rounding, the long-frame clamp, the wall clocks and a state restored.

#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

// With default settings this gives steps of 0.02 s and a frame clamp of a third of a second, which
// the worked numbers below rely on.
Time VirtualTime(TimeSettings settings = {}) {
  return Time(settings, Time::WallClockKind::Virtual);
}

TEST(Time, FrameTimeIsScaledAndUnscaledTimeIsNot) {
  Time time = VirtualTime();
  time.BeginFrame(0.25);
  time.EndFrame();
  time.SetTimeScale(0.5f);
  time.BeginFrame(0.25);
  EXPECT_FLOAT_EQ(time.deltaTime(), 0.125f);
  EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 0.25f);
  // The first frame ran at scale 1 and the second at 0.5, so 0.25 + 0.125 = 0.375; a new scale
  // doesn't touch time already counted.
  EXPECT_DOUBLE_EQ(time.time(), 0.375);
  EXPECT_DOUBLE_EQ(time.unscaledTime(), 0.5);
  // The second frame is still open: EndFrame raises the count, not BeginFrame.
  EXPECT_EQ(time.frameCount(), 1);
  time.EndFrame();
  EXPECT_EQ(time.frameCount(), 2);
}

TEST(Time, TimeScaleZeroStopsGameTimeAndPhysicsButNotTheClocks) {
  Time time = VirtualTime();
  time.BeginFrame(0.1);
  // Takes the steps due from the first 0.1 s, so that any step seen during the pause would be an
  // error.
  time.TakePhysicsSteps();
  time.SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) {
    time.BeginFrame(0.1);
    EXPECT_EQ(time.deltaTime(), 0.0f);
    EXPECT_EQ(time.TakePhysicsSteps(), 0);
    time.EndFrame();
  }
  EXPECT_DOUBLE_EQ(time.time(), 0.1);
  // One frame before the pause and ten within it, each of 0.1 s. The sum is built up by repeated
  // addition, hence the tolerance.
  EXPECT_NEAR(time.unscaledTime(), 1.1, 1e-12);
  EXPECT_NEAR(time.WallClock(), 1.1, 1e-12);

  // Resuming carries no backlog of steps from the pause.
  time.SetTimeScale(1.0f);
  time.BeginFrame(0.02);
  // 0.02 s is exactly one step. Had the paused second been banked, about fifty more would be due
  // here.
  EXPECT_EQ(time.TakePhysicsSteps(), 1);
}

TEST(Time, NegativeOrInvalidTimeScalesAreRefused) {
  Time time = VirtualTime();
  time.SetTimeScale(2.0f);
  EXPECT_EQ(time.timeScale(), 2.0f);
  for (float bad : {-1.0f, -0.0f, -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
    // Starting again from 2 shows that each bad value itself sets the scale to 0, rather than
    // leaving the earlier scale in place or inheriting 0 from the previous pass.
    time.SetTimeScale(2.0f);
    time.SetTimeScale(bad);
    // Negative zero compares equal to 0.0f, so this doesn't tell which sign is stored.
    EXPECT_EQ(time.timeScale(), 0.0f) << bad;
  }
  time.BeginFrame(0.1);
  EXPECT_EQ(time.deltaTime(), 0.0f);
  EXPECT_EQ(time.time(), 0.0);
}

TEST(Time, SixtyHertzFramesGiveExactStepCountsWithoutDrift) {
  Time time = VirtualTime();  // 0.02 s steps
  std::int64_t steps = 0;
  double elapsed = 0.0;
  for (int frame = 1; frame <= 10000; ++frame) {
    time.BeginFrame(1.0 / 60.0);
    const int now = time.TakePhysicsSteps();
    ASSERT_GE(now, 0);
    // A frame of 1/60 s is shorter than a step, so no frame may yield two; a burst would mean that
    // an earlier step came late.
    ASSERT_LE(now, 1) << "frame " << frame;
    steps += now;
    time.EndFrame();
    elapsed = frame / 60.0;
    // The expected total is worked out afresh from the frame number, so rounding can't build up in
    // it. The 1e-9 matters where a frame ends right on a step: frame 6 ends at 0.1 s, which is 5
    // steps, and a quotient a hair below 5 would otherwise floor to 4.
    ASSERT_EQ(steps, static_cast<std::int64_t>(std::floor(elapsed / 0.02 + 1e-9)))
        << "frame " << frame;
  }
  EXPECT_EQ(steps, 8333);  // 166.67 s
  EXPECT_NEAR(time.time(), elapsed, 1e-9);
}

TEST(Time, FrameLengthsGiveExactStepCounts) {
  struct Case {
    double frame;
    int frames;
    std::int64_t steps;
  };
  // Each total is frame length times frames divided by 0.02, for example 0.05 * 1000 / 0.02 =
  // 2500. These lengths have no exact binary form, so a plain comparison against the step could
  // lose or gain one at a boundary. The 0.05 case also needs the half step left by one frame to
  // reach the next.
  for (const Case& c : {Case{0.06, 1000, 3000}, Case{0.05, 1000, 2500}, Case{0.01, 1000, 500},
                        Case{0.1, 500, 2500}, Case{0.02, 5000, 5000}}) {
    Time time = VirtualTime();
    std::int64_t steps = 0;
    for (int i = 0; i < c.frames; ++i) {
      time.BeginFrame(c.frame);
      steps += time.TakePhysicsSteps();
      time.EndFrame();
    }
    EXPECT_EQ(steps, c.steps) << "frames of " << c.frame;
  }
  Time single = VirtualTime();
  single.BeginFrame(0.06);
  EXPECT_EQ(single.TakePhysicsSteps(), 3);
  EXPECT_EQ(single.TakePhysicsSteps(), 0);  // consumed
}

TEST(Time, ScaledTimeDrivesTheSteps) {
  Time time = VirtualTime();
  time.SetTimeScale(0.5f);
  std::int64_t steps = 0;
  for (int i = 0; i < 600; ++i) {  // 10 s real, 5 s game
    time.BeginFrame(1.0 / 60.0);
    steps += time.TakePhysicsSteps();
    time.EndFrame();
  }
  EXPECT_EQ(steps, 250);
  // Scale changes how many steps a frame yields, not how long a step is: 5 s of game time / 0.02 =
  // 250.
  EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.02f);
}

TEST(Time, LongFramesAreClampedAndNegativeOnesCountAsZero) {
  TimeSettings settings;
  settings.maxFrameTime = 0.25;
  Time time = VirtualTime(settings);
  time.BeginFrame(5.0);
  EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 0.25f);
  EXPECT_FLOAT_EQ(time.deltaTime(), 0.25f);
  EXPECT_EQ(time.TakePhysicsSteps(), 12);  // 0.25 s of 0.02 s steps, the rest carried
  // The virtual clock takes the clamped length, unlike the real one tested further down.
  EXPECT_DOUBLE_EQ(time.WallClock(), 0.25);
  // Counts as a frame of zero length, so neither game time nor the 0.01 s carried over is reduced.
  time.BeginFrame(-1.0);
  EXPECT_EQ(time.unscaledDeltaTime(), 0.0f);
  EXPECT_DOUBLE_EQ(time.time(), 0.25);
  time.BeginFrame(0.01);
  EXPECT_EQ(time.TakePhysicsSteps(), 1);  // 0.01 carried + 0.01

  Time defaults = VirtualTime();
  defaults.BeginFrame(10.0);
  EXPECT_NEAR(defaults.unscaledDeltaTime(), 1.0f / 3.0f, 1e-6f);
}

TEST(Time, UnusableSettingsFallBackToTheDefaults) {
  TimeSettings settings;
  settings.physicsStep = 0.0;
  settings.maxFrameTime = -1.0;
  Time time = VirtualTime(settings);
  EXPECT_DOUBLE_EQ(time.settings().physicsStep, 0.02);
  EXPECT_DOUBLE_EQ(time.settings().maxFrameTime, 1.0 / 3.0);
  time.BeginFrame(0.1);
  // 0.1 s is below the default clamp and holds five default steps, so the replaced settings are
  // the ones really used and not just reported.
  EXPECT_EQ(time.TakePhysicsSteps(), 5);
}

TEST(Time, VirtualWallClockAdvancesByUnscaledFrameTime) {
  Time time = VirtualTime();
  EXPECT_EQ(time.WallClock(), 0.0);
  time.SetTimeScale(3.0f);
  time.BeginFrame(0.25);
  time.EndFrame();
  time.SetTimeScale(0.0f);
  time.BeginFrame(0.125);
  time.EndFrame();
  // The clock adds 0.25 + 0.125 whatever the scale, while game time gets 0.25 * 3 and then
  // nothing.
  EXPECT_DOUBLE_EQ(time.WallClock(), 0.375);
  EXPECT_DOUBLE_EQ(time.time(), 0.75);
}

TEST(Time, TheRealWallClockCountsEveryMeasuredFrameInFullAndReadsNoClock) {
  Time time({}, Time::WallClockKind::Real);
  time.BeginFrame(2.0);  // a hitch: the frame counts a third of a second, the clock all of it
  // Frame time is clamped as usual; only the wall clock takes the full length handed to
  // BeginFrame.
  EXPECT_DOUBLE_EQ(time.unscaledTime(), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(time.WallClock(), 2.0);
  time.EndFrame();
  // Between frames it stands still, so debounces within a frame all see one reading.
  const double reading = time.WallClock();
  EXPECT_EQ(time.WallClock(), reading);
  time.BeginFrame(0.0166);
  EXPECT_DOUBLE_EQ(time.WallClock(), 2.0166);
}

TEST(Time, AStateRestoredRunsOnAsTheOriginalDoes) {
  Time original = VirtualTime();
  original.SetTimeScale(0.5f);
  // Seven frames at half scale make about 0.0583 s of game time: two steps taken and about 0.0183
  // s left over. That remainder makes the restored state worth testing.
  for (int i = 0; i < 7; ++i) {
    original.BeginFrame(1.0 / 60.0);
    original.TakePhysicsSteps();
    original.EndFrame();
  }
  Time copy = VirtualTime();
  // Restored between frames, after the original's EndFrame. The copy never sets a scale itself, so
  // the 0.5 has to arrive with the state.
  ASSERT_TRUE(copy.Restore(original.state()));
  for (int i = 0; i < 50; ++i) {
    original.BeginFrame(1.0 / 60.0);
    copy.BeginFrame(1.0 / 60.0);
    // Compared frame by frame because totals could hide a shift. The first frame adds about 0.0083
    // s to the remainder and so yields a step; a copy that lost the remainder would reach its
    // first step only on the third frame.
    ASSERT_EQ(copy.TakePhysicsSteps(), original.TakePhysicsSteps()) << "frame " << i;
    original.EndFrame();
    copy.EndFrame();
  }
  // Exact equality is intended: both objects start from the same values and do the same
  // arithmetic.
  EXPECT_EQ(copy.time(), original.time());
  EXPECT_EQ(copy.WallClock(), original.WallClock());
  EXPECT_EQ(copy.frameCount(), original.frameCount());
}

TEST(Time, StatesNoRunCouldHaveAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each entry spoils a single field, so a refusal can be traced to that field.
  Time::State bad[6];
  bad[0].time = -1.0;
  bad[1].physicsAccumulator = nan;
  bad[2].wallClock = std::numeric_limits<double>::infinity();
  bad[3].frameCount = -3;
  bad[4].timeScale = -1.0f;
  bad[5].unscaledTime = nan;
  for (const Time::State& s : bad) {
    Time time = VirtualTime();
    EXPECT_FALSE(time.Restore(s));
    // A refused state must leave the object as it was; for the first entry, copying before
    // checking would show -1 here.
    EXPECT_EQ(time.time(), 0.0);
  }
  Time inFrame = VirtualTime();
  // No EndFrame follows, so the frame is still open when Restore is called.
  inFrame.BeginFrame(0.1);
  EXPECT_FALSE(inFrame.Restore(Time::State{})) << "not within a frame";
}

}  // namespace
}  // namespace engine
