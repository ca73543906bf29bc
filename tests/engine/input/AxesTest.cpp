/*
 * Checks how a set of named axes turns keys, analog input and held overrides into a smoothed and a
 * raw value from -1 to 1. Each step hands the set a time step and a lookup into the test's own set
 * of held keys. The smoothed value moves towards the pressed side at the sensitivity and back to
 * rest at the gravity, while the raw value jumps. Analog values and holds show at once, but a
 * change of keys counts only after a step of positive length. The parameterised suites share the
 * fixture and redefine its axis where a case needs other settings.
 */
#include "engine/input/Axes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

// For values built up over steps, which carry float rounding. The limits 1 and 0 are clamped to,
// so tests compare them exactly.
constexpr float kTolerance = 1e-5f;

// One horizontal axis on D/Right (+) and A/Left (-), with the keyboard state under the test's
// control. Gravity differs from sensitivity so a swap of the two shows.
class AxesTest : public ::testing::Test {
 protected:
  void SetUp() override { axes_.Define(Horizontal()); }

  // Returns a fresh definition, so a test can alter one setting and pass it to Define, which
  // replaces the axis made in SetUp.
  static AxisDefinition Horizontal() {
    AxisDefinition def;
    def.name = "Horizontal";
    def.positive = {Key::D, Key::Right};
    def.negative = {Key::A, Key::Left};
    def.sensitivity = 3.0f;
    def.gravity = 2.0f;
    return def;
  }

  void Step(float dt) {
    axes_.Update(dt, [this](KeyCodeValue key) { return held_.count(key) > 0; });
  }
  float Value() const { return axes_.Get("Horizontal"); }
  float Raw() const { return axes_.GetRaw("Horizontal"); }

  AxisSet axes_;
  std::set<KeyCodeValue> held_;
};

TEST_F(AxesTest, HeldKeyRampsUpAtSensitivityAndStopsAtOne) {
  held_ = {Key::D};
  Step(0.1f);
  EXPECT_NEAR(Value(), 0.3f, kTolerance);
  EXPECT_EQ(Raw(), 1.0f);
  Step(0.2f);
  EXPECT_NEAR(Value(), 0.9f, kTolerance);
  // 0.9 + 3 * 0.1 would be 1.2; the value stops at exactly 1.
  Step(0.1f);
  EXPECT_EQ(Value(), 1.0f);
  Step(1.0f);
  EXPECT_EQ(Value(), 1.0f);
}

TEST_F(AxesTest, AnyOfSeveralKeysDrivesTheDirection) {
  held_ = {Key::Left};
  Step(0.1f);
  EXPECT_NEAR(Value(), -0.3f, kTolerance);
  EXPECT_EQ(Raw(), -1.0f);
}

TEST_F(AxesTest, ReleasedKeyReturnsToRestAtGravity) {
  held_ = {Key::D};
  Step(1.0f);
  held_.clear();
  Step(0.1f);
  // Gravity takes off 2 * 0.1 and leaves 0.8. Falling at the sensitivity would give 0.7.
  EXPECT_NEAR(Value(), 0.8f, kTolerance);
  EXPECT_EQ(Raw(), 0.0f);
  Step(0.3f);
  EXPECT_NEAR(Value(), 0.2f, kTolerance);
  // 0.2 - 2 * 0.3 would overshoot to -0.4, so the fall has to end at exactly 0.
  Step(0.3f);
  EXPECT_EQ(Value(), 0.0f);
}

TEST_F(AxesTest, BothDirectionsHeldCancelAndFallAtGravity) {
  held_ = {Key::D};
  Step(1.0f);
  held_ = {Key::D, Key::A};
  Step(0.1f);
  EXPECT_EQ(Raw(), 0.0f);
  // Opposite keys count as no input, so the value falls at gravity to 0.8, not at sensitivity to
  // 0.7.
  EXPECT_NEAR(Value(), 0.8f, kTolerance);
}

TEST_F(AxesTest, NonPositiveTimeStepChangesNothing) {
  held_ = {Key::D};
  Step(0.1f);
  // The key changes as well, so a step that skipped the ramp but still read the keys would turn
  // the raw value to -1.
  held_ = {Key::A};
  for (float dt : {0.0f, -0.5f}) {
    Step(dt);
    EXPECT_NEAR(Value(), 0.3f, kTolerance) << dt;
    EXPECT_EQ(Raw(), 1.0f) << dt;
  }
}

struct ReversalCase {
  bool snap;
  float expected;
};

class AxesReversalTest : public AxesTest, public ::testing::WithParamInterface<ReversalCase> {};

// From +1, pressing the other way for 0.1 s: with snap the value restarts from 0, without it
// the value has to travel back through the positive side first.
TEST_P(AxesReversalTest, OppositeKeyAfterFullPositive) {
  AxisDefinition def = Horizontal();
  def.snap = GetParam().snap;
  axes_.Define(def);
  held_ = {Key::D};
  Step(1.0f);
  held_ = {Key::A};
  Step(0.1f);
  EXPECT_NEAR(Value(), GetParam().expected, kTolerance);
  EXPECT_EQ(Raw(), -1.0f);
}

// Both cases move by 3 * 0.1 = 0.3 towards the negative side: from 0 with snap, which gives -0.3,
// and from 1 without it, which gives 0.7.
INSTANTIATE_TEST_SUITE_P(SnapOnAndOff, AxesReversalTest,
                         ::testing::Values(ReversalCase{true, -0.3f},
                                           ReversalCase{false, 0.7f}));

TEST_F(AxesTest, SnapDoesNotApplyWhenReturningToRest) {
  held_ = {Key::A};
  Step(0.2f);  // -0.6
  held_.clear();
  Step(0.1f);
  // Gravity brings -0.6 back by 0.2. A snap would have put the value at 0 at once.
  EXPECT_NEAR(Value(), -0.4f, kTolerance);
}

struct AnalogCase {
  float input;
  float deadZone;
  bool invert;
  float expected;
};

class AxesAnalogTest : public AxesTest, public ::testing::WithParamInterface<AnalogCase> {};

TEST_P(AxesAnalogTest, AnalogIsClampedDeadZonedAndInverted) {
  const AnalogCase& c = GetParam();
  AxisDefinition def = Horizontal();
  def.deadZone = c.deadZone;
  def.invert = c.invert;
  axes_.Define(def);
  axes_.SetAnalog("Horizontal", c.input);
  Step(0.1f);
  // Analog input is not smoothed: 0.5 is there in full after 0.1 s, where a key would have reached
  // only 0.3.
  EXPECT_FLOAT_EQ(Value(), c.expected);
  EXPECT_FLOAT_EQ(Raw(), c.expected);
}

// An input equal to the dead zone still counts, as 0.1 with a zone of 0.1 shows, and values
// outside the zone are not rescaled. Out-of-range input ends at the limit, inverted or not: 5
// becomes -1.
INSTANTIATE_TEST_SUITE_P(Cases, AxesAnalogTest,
                         ::testing::Values(AnalogCase{0.5f, 0.1f, false, 0.5f},
                                           AnalogCase{-0.25f, 0.1f, false, -0.25f},
                                           AnalogCase{2.0f, 0.1f, false, 1.0f},
                                           AnalogCase{-3.0f, 0.1f, false, -1.0f},
                                           AnalogCase{0.05f, 0.1f, false, 0.0f},
                                           AnalogCase{-0.09f, 0.1f, false, 0.0f},
                                           AnalogCase{0.1f, 0.1f, false, 0.1f},
                                           AnalogCase{0.4f, 0.1f, true, -0.4f},
                                           AnalogCase{5.0f, 0.1f, true, -1.0f},
                                           AnalogCase{0.0005f, 0.001f, false, 0.0f}));

TEST_F(AxesTest, AnalogValueIsKeptUntilChanged) {
  axes_.SetAnalog("Horizontal", 0.6f);
  Step(0.1f);
  Step(0.1f);
  EXPECT_FLOAT_EQ(Value(), 0.6f);
  axes_.SetAnalog("Horizontal", 0.0f);
  // No step is needed: the new analog value is read directly.
  EXPECT_EQ(Value(), 0.0f);
}

struct MixCase {
  float analog;
  float keySeconds;  // time D is held; 0.1 s gives a smoothed 0.3
  float expectedValue;
  float expectedRaw;
};

class AxesMixTest : public AxesTest, public ::testing::WithParamInterface<MixCase> {};

// The smoothed value takes whichever source is pushed further; the raw value prefers keys.
TEST_P(AxesMixTest, LargerMagnitudeWins) {
  const MixCase& c = GetParam();
  axes_.SetAnalog("Horizontal", c.analog);
  if (c.keySeconds > 0.0f) held_ = {Key::D};
  // Zero key seconds means that no key is held. The axis still gets a normal step, since one of
  // length zero would change nothing.
  Step(c.keySeconds > 0.0f ? c.keySeconds : 0.1f);
  EXPECT_NEAR(Value(), c.expectedValue, kTolerance);
  EXPECT_NEAR(Raw(), c.expectedRaw, kTolerance);
}

// In the second case the analog -0.8 outweighs the key's 0.3, yet the raw value is 1 because of
// the key. Only the last case, with no key held, lets the analog value through to the raw one.
INSTANTIATE_TEST_SUITE_P(Cases, AxesMixTest,
                         ::testing::Values(MixCase{0.5f, 0.1f, 0.5f, 1.0f},
                                           MixCase{-0.8f, 0.1f, -0.8f, 1.0f},
                                           MixCase{0.2f, 0.3f, 0.9f, 1.0f},
                                           MixCase{-0.2f, 0.1f, 0.3f, 1.0f},
                                           MixCase{-0.7f, 0.0f, -0.7f, -0.7f}));

TEST_F(AxesTest, HoldOverridesKeysAndAnalogUntilReleased) {
  held_ = {Key::D};
  axes_.SetAnalog("Horizontal", 0.8f);
  Step(0.1f);  // keys 0.3
  axes_.Hold("Horizontal", -0.25f);
  EXPECT_EQ(Value(), -0.25f);
  EXPECT_EQ(Raw(), -0.25f);
  Step(0.1f);  // keys 0.6 underneath
  EXPECT_EQ(Value(), -0.25f);
  EXPECT_EQ(Raw(), -0.25f);

  // Keys kept being tracked under the hold, so release shows the live state again.
  axes_.Release("Horizontal");
  // The keys have reached 0.6 by now, so the larger analog 0.8 shows. One more step takes them to
  // 0.9 and they win.
  EXPECT_NEAR(Value(), 0.8f, kTolerance);
  EXPECT_EQ(Raw(), 1.0f);
  Step(0.1f);
  EXPECT_NEAR(Value(), 0.9f, kTolerance);
}

TEST_F(AxesTest, HoldIsClampedToUnitRange) {
  axes_.Hold("Horizontal", 4.0f);
  EXPECT_EQ(Value(), 1.0f);
  axes_.Hold("Horizontal", -4.0f);
  EXPECT_EQ(Raw(), -1.0f);
}

TEST_F(AxesTest, ResetAllClearsAnalogHoldsAndSmoothing) {
  held_ = {Key::D};
  Step(0.2f);
  axes_.SetAnalog("Horizontal", -0.9f);
  axes_.Hold("Horizontal", 0.5f);
  // D is still held here, yet both values read 0 until the next step looks at the keys again.
  axes_.ResetAll();
  EXPECT_EQ(Value(), 0.0f);
  EXPECT_EQ(Raw(), 0.0f);
  held_.clear();
  Step(0.1f);
  EXPECT_EQ(Value(), 0.0f);  // neither the old hold nor the old analog came back
}

TEST_F(AxesTest, UnknownAxisReadsZero) {
  // Calls that name an undefined axis do nothing and do not create it, as Has confirms below.
  axes_.SetAnalog("Vertical", 1.0f);
  axes_.Hold("Vertical", 1.0f);
  axes_.Release("Vertical");
  held_ = {Key::W};
  Step(0.1f);
  EXPECT_FALSE(axes_.Has("Vertical"));
  EXPECT_EQ(axes_.Get("Vertical"), 0.0f);
  EXPECT_EQ(axes_.GetRaw("Vertical"), 0.0f);
  EXPECT_EQ(axes_.Get("horizontal"), 0.0f);  // names are exact
  EXPECT_EQ(Value(), 0.0f);  // calls on another name left this axis alone
}

TEST_F(AxesTest, RedefiningReplacesInPlace) {
  AxisDefinition vertical;
  vertical.name = "Vertical";
  vertical.positive = {Key::W};
  axes_.Define(vertical);
  AxisDefinition trigger;
  trigger.name = "Right Trigger";
  axes_.Define(trigger);

  AxisDefinition horizontal = Horizontal();
  horizontal.positive = {Key::E};
  // Defining a known name again keeps its place in Names() but replaces its keys, so Horizontal
  // stays first.
  axes_.Define(horizontal);

  EXPECT_EQ(axes_.Names(), (std::vector<std::string>{"Horizontal", "Vertical", "Right Trigger"}));
  EXPECT_TRUE(axes_.Has("Right Trigger"));

  held_ = {Key::D, Key::W};
  Step(0.1f);
  EXPECT_EQ(Raw(), 0.0f);  // D no longer belongs to the axis
  EXPECT_EQ(axes_.GetRaw("Vertical"), 1.0f);
  held_ = {Key::E};
  Step(0.1f);
  EXPECT_EQ(Raw(), 1.0f);
}

}  // namespace
}  // namespace engine
