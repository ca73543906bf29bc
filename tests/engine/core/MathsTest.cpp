/*
 * Checks the engine's rotation, interpolation, colour and vector helpers against hand-worked
 * tables and against independent formulas. Rotations are mostly compared through AxisGap, which
 * looks at where the body axes land, so a quaternion and its negation count as equal. Angles read
 * back go through CircularGap for closeness and IsCanonicalAngle for range, because each misses
 * what the other catches. Table-driven tests wrap their rows in SCOPED_TRACE so that a failure
 * names its input. The tests share no mutable state and can run in any order.
 */
#include "engine/core/Maths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

::testing::AssertionResult VecNear(Vec3 actual, Vec3 expected, float tolerance) {
  // The test is per component, not on the length of the difference, so a tolerance of 0 demands
  // equal values. A NaN component makes its comparison false and therefore reports a failure.
  const Vec3 d = actual - expected;
  if (std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance && std::abs(d.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                       << ") differs from (" << expected.x << ", " << expected.y
                                       << ", " << expected.z << ") by more than " << tolerance;
}

// Largest distance between the images of the body axes: zero exactly when the two quaternions
// are the same rotation, whatever their signs.
float AxisGap(Quat a, Quat b) {
  // All three axes are needed, because a turn about one axis leaves that axis in place: two
  // rotations that differ by roll alone have a forward gap of zero and show up in up and right.
  // For small differences the gap is roughly the angle in radians.
  const float gapForward = glm::length(ForwardOf(a) - ForwardOf(b));
  const float gapUp = glm::length(UpOf(a) - UpOf(b));
  const float gapRight = glm::length(RightOf(a) - RightOf(b));
  return std::max(gapForward, std::max(gapUp, gapRight));
}

// Distance between two angles on the circle, in degrees.
float CircularGap(float a, float b) {
  // The fmod drops whole turns first, then the shorter way round is taken. For 359.9 and 0.1, d is
  // 359.8 and the result is 0.2; for 720 and 0 it is 0.
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

// The accepted range is 0 up to but not including 360. Negative zero passes the first comparison,
// since -0.0f >= 0.0f is true, so signbit has to reject it separately. NaN fails the comparisons.
bool IsCanonicalAngle(float degrees) {
  return degrees >= 0.0f && degrees < 360.0f && !std::signbit(degrees);
}

std::string Show(Vec3 v) {
  std::ostringstream out;
  out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return out.str();
}

// --- Axis conventions ------------------------------------------------------------------------

struct AxisCase {
  // AngleAxis takes the turn as 90 degrees about axis, while Euler takes it from this field, so
  // both must describe the same rotation in a row.
  Vec3 eulerDegrees;  // the same 90 degree turn written as Euler angles
  Vec3 axis;
  Vec3 input;
  Vec3 expected;
};

// Two perpendicular inputs per axis pin down the direction of the turn: a wrong sign would send
// both to the opposite side.
TEST(MathsAxes, PositiveQuarterTurnsFollowTheBodyConventions) {
  const std::vector<AxisCase> cases = {
      // Pitch: the nose goes down and the top comes forward.
      {{90, 0, 0}, kWorldRight, kWorldForward, {0, -1, 0}},
      {{90, 0, 0}, kWorldRight, kWorldUp, {0, 0, 1}},
      // Yaw: the nose turns right and the right side goes back.
      {{0, 90, 0}, kWorldUp, kWorldForward, {1, 0, 0}},
      {{0, 90, 0}, kWorldUp, kWorldRight, {0, 0, -1}},
      // Roll: the right side goes up and the top goes left.
      {{0, 0, 90}, kWorldForward, kWorldRight, {0, 1, 0}},
      {{0, 0, 90}, kWorldForward, kWorldUp, {-1, 0, 0}},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "axis " << Show(c.axis) << " input " << Show(c.input));
    // Both constructions are held to the same expected vector, so a sign error in either one
    // cannot hide behind the other.
    EXPECT_TRUE(VecNear(AngleAxis(90.0f, c.axis) * c.input, c.expected, 1e-6f));
    EXPECT_TRUE(VecNear(Euler(c.eulerDegrees) * c.input, c.expected, 1e-6f));
  }
}

TEST(MathsAxes, AxesOfARotationAreTheTurnedBodyAxes) {
  // The identity is compared with tolerance 0: it must return the world axes without rounding.
  EXPECT_TRUE(VecNear(ForwardOf(IdentityRotation()), kWorldForward, 0.0f));
  EXPECT_TRUE(VecNear(UpOf(IdentityRotation()), kWorldUp, 0.0f));
  EXPECT_TRUE(VecNear(RightOf(IdentityRotation()), kWorldRight, 0.0f));

  const Quat yawed = Euler(0.0f, 90.0f, 0.0f);
  EXPECT_TRUE(VecNear(ForwardOf(yawed), {1, 0, 0}, 1e-6f));
  EXPECT_TRUE(VecNear(UpOf(yawed), {0, 1, 0}, 1e-6f));
  EXPECT_TRUE(VecNear(RightOf(yawed), {0, 0, -1}, 1e-6f));
}

TEST(MathsAngleAxis, AxisLengthDoesNotMatterAndZeroAxisGivesIdentity) {
  // An axis of length 5 must act like the unit axis, and reversing both the angle and the axis
  // must give the same rotation back.
  EXPECT_LT(AxisGap(AngleAxis(40.0f, {0, 5, 0}), AngleAxis(40.0f, kWorldUp)), 1e-6f);
  EXPECT_LT(AxisGap(AngleAxis(-40.0f, {1, 2, 3}), AngleAxis(40.0f, {-1, -2, -3})), 1e-6f);
  // The axis here is only about 0.002 long. If it were used without being normalised, the
  // quaternion would come out far from unit length.
  EXPECT_NEAR(glm::length(AngleAxis(33.0f, {0.001f, 0.002f, 0.0f})), 1.0f, 1e-6f);

  // A zero vector has no direction to turn about, so the angle of 75 is ignored and the identity
  // is expected exactly, not merely within a tolerance.
  const Quat zero = AngleAxis(75.0f, Vec3(0.0f));
  EXPECT_EQ(zero, IdentityRotation());
}

// --- Euler angles ----------------------------------------------------------------------------

TEST(MathsEuler, MatchesTheYawPitchRollProduct) {
  const std::vector<Vec3> angles = {{0, 0, 0},    {30, 0, 0},     {0, 30, 0},   {0, 0, 30},
                                    {10, 20, 30}, {-45, 200, 75}, {89.9f, 5, 5}};
  for (const Vec3& a : angles) {
    SCOPED_TRACE(::testing::Message() << "euler " << Show(a));
    // The rightmost factor acts on a vector first, so roll is applied, then pitch, then yaw.
    // Changing the order of the factors gives a different rotation as soon as two of the angles
    // are non-zero.
    const Quat expected =
        AngleAxis(a.y, kWorldUp) * AngleAxis(a.x, kWorldRight) * AngleAxis(a.z, kWorldForward);
    EXPECT_LT(AxisGap(Euler(a), expected), 1e-6f);
    // Unit quaternions for the same rotation have a dot product of 1 or -1, hence the abs. AxisGap
    // ignores the sign as well, but this line also compares the components directly.
    EXPECT_NEAR(std::abs(glm::dot(Euler(a), expected)), 1.0f, 1e-6f);
  }
}

// M = Ry(yaw) Rx(pitch) Rz(roll) in row, column notation; GLM indexes column first.
TEST(MathsEuler, MatrixElementsMatchTheDecompositionFormulas) {
  // The list includes pitches beyond the vertical, such as 135 and 250, where cos(pitch) is
  // negative and the signs of the yaw and roll terms flip.
  const std::vector<float> values = {0, 30, 60, 89.9f, 135, 250, 300, 359.9f, -70};
  for (float pitch : values) {
    for (float yaw : values) {
      for (float roll : values) {
        SCOPED_TRACE(::testing::Message()
                     << "pitch " << pitch << " yaw " << yaw << " roll " << roll);
        const glm::mat3 m = glm::mat3_cast(Euler(pitch, yaw, roll));
        // Swaps the indices so that the expectations below can be written as row, column.
        const auto at = [&m](int row, int col) { return m[col][row]; };
        // The expected values are computed in double so that their own rounding does not use up
        // the 1e-6 tolerance.
        const double p = glm::radians(double{pitch});
        const double y = glm::radians(double{yaw});
        const double r = glm::radians(double{roll});
        // These five elements are enough to recover the angles: this one holds the pitch alone,
        // the next two share the factor cos(pitch) and give yaw as a ratio, and the last two do
        // the same for roll. With pitch 30 and yaw 60 they start with -0.5, 0.75 and 0.433.
        EXPECT_NEAR(at(1, 2), -std::sin(p), 1e-6);
        EXPECT_NEAR(at(0, 2), std::sin(y) * std::cos(p), 1e-6);
        EXPECT_NEAR(at(2, 2), std::cos(y) * std::cos(p), 1e-6);
        EXPECT_NEAR(at(1, 0), std::cos(p) * std::sin(r), 1e-6);
        EXPECT_NEAR(at(1, 1), std::cos(p) * std::cos(r), 1e-6);
      }
    }
  }
}

TEST(MathsEuler, PitchTurnsAboutTheYawedRightAxisAndRollAboutTheResultingForward) {
  // This is sin 45 and cos 45, about 0.7071, the components of a direction halfway between two
  // axes.
  const float h = std::sqrt(0.5f);

  // Yawed to face +x, then pitched 45 down about the yawed right axis (0, 0, -1).
  const Quat yawPitch = Euler(45.0f, 90.0f, 0.0f);
  EXPECT_TRUE(VecNear(ForwardOf(yawPitch), {h, -h, 0}, 1e-6f));
  EXPECT_TRUE(VecNear(RightOf(yawPitch), {0, 0, -1}, 1e-6f));
  EXPECT_TRUE(VecNear(UpOf(yawPitch), {h, h, 0}, 1e-6f));

  // Rolling 30 afterwards keeps that forward; the right side rises towards the pitched up.
  const Quat full = Euler(45.0f, 90.0f, 30.0f);
  EXPECT_TRUE(VecNear(ForwardOf(full), {h, -h, 0}, 1e-6f));
  // Rolling by 30 mixes the pitched axes: the new right is cos 30 times the old right plus sin 30
  // times the old up. With old right (0, 0, -1) and old up (h, h, 0) that is (0.5h, 0.5h, -0.866),
  // where sqrt(0.75) is cos 30.
  EXPECT_TRUE(VecNear(RightOf(full), {0.5f * h, 0.5f * h, -std::sqrt(0.75f)}, 1e-6f));
  EXPECT_TRUE(VecNear(UpOf(full), {std::sqrt(0.75f) * h, std::sqrt(0.75f) * h, 0.5f}, 1e-6f));
  // A roll applied first in body space equals a turn applied last about the already turned forward
  // axis, which is why the extra factor stands on the left here.
  EXPECT_LT(AxisGap(full, AngleAxis(30.0f, ForwardOf(yawPitch)) * yawPitch), 1e-6f);
}

struct EulerReadCase {
  Vec3 input;
  Vec3 expected;
  // Set per row because pitch is poorly conditioned near the vertical. At 89.9 its cosine is about
  // 0.0017, so an error of 1e-7 in the sine already moves the pitch by about 0.003 degrees, and
  // yaw and roll suffer from the same small factor.
  float tolerance;
};

// Expected angles have a pitch in 0 to 90 or 270 to 360. An input of (250, 10, 20) is outside
// that: its mirror pitch is 180 - 250 = -70, which wraps to 290, while yaw and roll each gain 180
// to give 190 and 200.
TEST(MathsEuler, ReadsBackCanonicalAngles) {
  const std::vector<EulerReadCase> cases = {
      {{0, 0, 0}, {0, 0, 0}, 1e-4f},
      {{30, 0, 0}, {30, 0, 0}, 1e-4f},
      {{0, 30.5f, 0}, {0, 30.5f, 0}, 1e-4f},
      {{0, 0, 31.5f}, {0, 0, 31.5f}, 1e-4f},
      {{30.5f, 31.5f, 60}, {30.5f, 31.5f, 60}, 1e-4f},
      {{60, 250, 300}, {60, 250, 300}, 1e-4f},
      {{70, 329.5f, 330}, {70, 329.5f, 330}, 1e-4f},
      {{89.9f, 30, 0}, {89.9f, 30, 0}, 1e-2f},
      {{89.9f, 70, 250}, {89.9f, 70, 250}, 1e-2f},
      {{300, 359.9f, 30}, {300, 359.9f, 30}, 1e-4f},
      {{329.5f, 60, 359.9f}, {329.5f, 60, 359.9f}, 1e-4f},
      {{330, 300, 70}, {330, 300, 70}, 1e-4f},
      {{359.9f, 359.9f, 359.9f}, {359.9f, 359.9f, 359.9f}, 1e-4f},
      // Negative and oversized inputs come back wrapped.
      {{-30, 0, 0}, {330, 0, 0}, 1e-4f},
      {{0, -30, 0}, {0, 330, 0}, 1e-4f},
      {{0, 0, -30}, {0, 0, 330}, 1e-4f},
      {{-30.5f, -60, -89.9f}, {329.5f, 300, 270.1f}, 1e-4f},
      {{-0.1f, -359.9f, 720}, {359.9f, 0.1f, 0}, 1e-4f},
      {{30, 400, -400}, {30, 40, 320}, 1e-4f},
      // A pitch past the vertical is the same rotation as its mirror with yaw and roll
      // turned half way round.
      {{250, 10, 20}, {290, 190, 200}, 1e-4f},
      {{120, 0, 0}, {60, 180, 180}, 1e-4f},
      {{180, 0, 0}, {0, 180, 180}, 1e-4f},
  };
  for (const EulerReadCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "euler " << Show(c.input));
    const Vec3 read = EulerAngles(Euler(c.input));
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(IsCanonicalAngle(read[i])) << "component " << i << " = " << read[i];
      // Closeness is measured on the circle, so a result just under 360 is accepted for an
      // expected 0. The range check above is what rejects 360 itself or a small negative value.
      EXPECT_LE(CircularGap(read[i], c.expected[i]), c.tolerance)
          << "component " << i << " = " << read[i];
    }
  }
}

TEST(MathsEuler, RoundTripsEveryCombinationOfTableAngles) {
  // Fourteen values on each axis give 2744 combinations, covering negative angles and pitches
  // close to both verticals.
  const std::vector<float> values = {0,   30,  30.5f,  31.5f, 60,     70,  89.9f,
                                     250, 300, 329.5f, 330,   359.9f, -30, -89.9f};
  for (float pitch : values) {
    for (float yaw : values) {
      for (float roll : values) {
        SCOPED_TRACE(::testing::Message()
                     << "pitch " << pitch << " yaw " << yaw << " roll " << roll);
        const Quat q = Euler(pitch, yaw, roll);
        const Vec3 read = EulerAngles(q);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsCanonicalAngle(read[i])) << read[i];
        // Keeps the read-back pitch on the side where its cosine is not negative. Without this
        // restriction each rotation would have two valid sets of angles.
        EXPECT_TRUE(read.x <= 90.0f || read.x >= 270.0f) << read.x;
        // Holds for all combinations, including those whose angles come back different from the
        // input, because it compares rotations and not angles.
        EXPECT_LT(AxisGap(Euler(read), q), 2e-6f) << "read back " << Show(read);

        // With the pitch already in the read-back range the angles themselves return.
        const float wrappedPitch = WrapAngle360(pitch);
        // Of the table's pitches only 250 is skipped here, since it reads back as 290 with yaw and
        // roll turned by 180. The negative ones pass after wrapping: -89.9 becomes 270.1.
        if (wrappedPitch <= 90.0f || wrappedPitch >= 270.0f) {
          // Selects 89.9 and -89.9, the pitches next to the vertical, for the wider tolerance.
          const float tolerance = std::abs(std::abs(pitch) - 89.9f) < 1e-3f ? 1e-2f : 2e-4f;
          EXPECT_LE(CircularGap(read.x, pitch), tolerance) << Show(read);
          EXPECT_LE(CircularGap(read.y, yaw), tolerance) << Show(read);
          EXPECT_LE(CircularGap(read.z, roll), tolerance) << Show(read);
        }
      }
    }
  }
}

struct GimbalCase {
  float pitch;
  float yaw;
  float roll;
  // Where yaw and roll end up once they are combined into a single turn, wrapped to the canonical
  // range.
  float expectedYaw;
};

// With the nose vertical, yaw and roll turn about the same line, so only their difference or sum
// can be recovered. Straight down, yaw 10 and roll 30 give -20, which wraps to 340; straight up,
// 300 and 100 give 400, which wraps to 40.
TEST(MathsEuler, GimbalLockPutsTheRemainingTurnIntoYaw) {
  const std::vector<GimbalCase> cases = {
      // Nose straight down: yaw and roll undo each other.
      {90, 0, 0, 0},
      {90, 30, 0, 30},
      {90, 30, 10, 20},
      {90, 10, 30, 340},
      {90, 250, 359.9f, 250.1f},
      // Nose straight up: yaw and roll add.
      {270, 0, 0, 0},
      {270, 30, 10, 40},
      {-90, 300, 100, 40},
      {270, 0, 329.5f, 329.5f},
  };
  for (const GimbalCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "pitch " << c.pitch << " yaw " << c.yaw << " roll " << c.roll);
    const Quat q = Euler(c.pitch, c.yaw, c.roll);
    const Vec3 read = EulerAngles(q);
    // Pitch must be exactly 90 or 270, not merely close, and a pitch of -90 is expected as 270.
    EXPECT_EQ(read.x, WrapAngle360(c.pitch));
    EXPECT_EQ(read.z, 0.0f);
    // The equality above accepts negative zero, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(read.z));
    EXPECT_LE(CircularGap(read.y, c.expectedYaw), 1e-3f) << Show(read);
    EXPECT_TRUE(IsCanonicalAngle(read.y)) << Show(read);
    EXPECT_LT(AxisGap(Euler(read), q), 1e-6f) << Show(read);
  }

  // Facing straight down with the top towards +x is a quarter yaw, whatever built it.
  const Vec3 read = EulerAngles(LookRotation({0, -1, 0}, {1, 0, 0}));
  // VecNear is a plain difference and not a circular one, so a roll of 359.999 would fail against
  // the expected 0.
  EXPECT_TRUE(VecNear(read, {90, 90, 0}, 1e-3f)) << Show(read);
}

// Tiny negative angles are the hard case for wrapping: floats just below 360 are about 3e-5 apart,
// so 360 - 1e-6 rounds to 360 and has to come back as 0. The list also holds identities written
// with w = -1.
TEST(MathsEuler, NearIdentityNeverReadsBackNegativeOr360) {
  const std::vector<Quat> rotations = {
      Euler(-1e-6f, -1e-6f, -1e-6f),
      Euler(-1e-5f, -1e-5f, -1e-5f),
      Euler(-1e-3f, -1e-3f, -1e-3f),
      Euler(0.0f, -1e-7f, 0.0f),
      Euler(-0.0f, -0.0f, -0.0f),
      AngleAxis(-1e-5f, {1, 1, 1}),
      glm::normalize(Quat(1.0f, -1e-9f, -1e-9f, -1e-9f)),
      Quat(-1.0f, 0.0f, 0.0f, 0.0f),
      Quat(-1.0f, 1e-8f, -1e-8f, 1e-8f),
  };
  for (const Quat& q : rotations) {
    SCOPED_TRACE(::testing::Message() << "quat " << q.w << " " << q.x << " " << q.y << " " << q.z);
    const Vec3 read = EulerAngles(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(IsCanonicalAngle(read[i])) << "component " << i << " = " << read[i];
      EXPECT_NE(read[i], 360.0f);
      // The tolerance has to admit the inputs of -1e-3 degrees, which may properly read back as
      // about 359.999.
      EXPECT_LE(CircularGap(read[i], 0.0f), 2e-3f) << "component " << i << " = " << read[i];
    }
  }
}

TEST(MathsEuler, ReadsNonUnitQuaternionsAsTheirRotation) {
  const Quat q = Euler(20.0f, 40.0f, 60.0f);
  // Scaling a quaternion or flipping its sign does not change the rotation it stands for, so
  // neither may change the angles read from it.
  EXPECT_TRUE(VecNear(EulerAngles(q * 3.0f), {20, 40, 60}, 1e-4f));
  EXPECT_TRUE(VecNear(EulerAngles(-q), {20, 40, 60}, 1e-4f));
}

struct WrapCase {
  float input;
  float expected;
};

// Inputs are reduced by whole turns: 1e6 less 2777 turns (999720) leaves 280, and -719.5 plus two
// turns leaves 0.5.
TEST(MathsWrapAngle, BringsFiniteAnglesIntoRange) {
  const std::vector<WrapCase> cases = {
      {0, 0},
      {360, 0},
      {720, 0},
      {-360, 0},
      {-30, 330},
      {370, 10},
      {359.9f, 359.9f},
      {-0.0f, 0},
      {-1e-3f, 359.999f},
      {3600.5f, 0.5f},
      {-719.5f, 0.5f},
      {1e6f, 280},
      // So close below zero that 360 minus it rounds to 360, which means 0.
      {-1e-6f, 0},
      {-std::numeric_limits<float>::denorm_min(), 0},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "angle " << c.input);
    const float wrapped = WrapAngle360(c.input);
    // The difference is not circular, so a result of 360 where 0 is expected fails here as well as
    // in the range check.
    EXPECT_NEAR(wrapped, c.expected, 1e-4f);
    EXPECT_TRUE(IsCanonicalAngle(wrapped)) << wrapped;
  }

  // For these only the range is checked. At 1e30 neighbouring floats are far more than 360 apart,
  // so the exact remainder has no practical meaning, but the result must still be a canonical
  // angle.
  const std::vector<float> extremes = {std::nextafter(360.0f, 0.0f),
                                       -std::nextafter(360.0f, 0.0f),
                                       std::nextafter(-360.0f, 0.0f),
                                       1e30f,
                                       -1e30f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest()};
  for (float angle : extremes) {
    EXPECT_TRUE(IsCanonicalAngle(WrapAngle360(angle))) << angle << " -> " << WrapAngle360(angle);
  }
}

// --- LookRotation ----------------------------------------------------------------------------

struct LookCase {
  Vec3 forward;
  Vec3 up;
  bool upUsable;  // up is non-zero and not parallel to forward
};

// Forward wins over up: it must be met whatever up is, while up only chooses the roll around it.
// Rows with an unusable up still have to give a unit rotation with perpendicular axes.
TEST(MathsLookRotation, ForwardIsExactAndUpIsMadePerpendicular) {
  const std::vector<LookCase> cases = {
      {{0, 0, 1}, {0, 1, 0}, true},   {{1, 0, 0}, {0, 1, 0}, true},
      {{3, -4, 5}, {0, 1, 0}, true},  {{0, 0, 2}, {1, 1, 0}, true},
      {{1, 2, 3}, {0, 0, -7}, true},  {{-0.2f, 0.9f, 0.1f}, {0, 1, 0}, true},
      {{0, -1, 0}, {0, 1, 0}, false}, {{0, 5, 0}, {0, 1, 0}, false},
      {{1, 0, 0}, {-2, 0, 0}, false}, {{0, 0, 1}, {0, 0, 0}, false},
      {{0, -1, 0}, {0, 0, 0}, false}, {{2, 2, 2}, {1, 1, 1}, false},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "forward " << Show(c.forward) << " up " << Show(c.up));
    const Quat q = LookRotation(c.forward, c.up);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    EXPECT_TRUE(VecNear(ForwardOf(q), glm::normalize(c.forward), 1e-6f));
    EXPECT_NEAR(glm::dot(UpOf(q), ForwardOf(q)), 0.0f, 1e-6f);
    if (c.upUsable) {
      // In these axes right is up cross forward. For forward (0, 0, 2) and up (1, 1, 0) the
      // product is (2, -2, 0), which normalises to (0.707, -0.707, 0). The lengths of the inputs
      // drop out.
      EXPECT_TRUE(VecNear(RightOf(q), glm::normalize(glm::cross(c.up, c.forward)), 1e-6f));
      // Perpendicularity alone would also allow an upside-down result, so up must lean towards the
      // one asked for.
      EXPECT_GT(glm::dot(UpOf(q), c.up), 0.0f);
    }
  }
}

TEST(MathsLookRotation, MatchesTheEquivalentEulerRotations) {
  EXPECT_LT(AxisGap(LookRotation(kWorldForward), IdentityRotation()), 1e-6f);
  // Leaving out the second argument must behave like passing world up, which is what makes these
  // plain yaws and pitches.
  EXPECT_LT(AxisGap(LookRotation({1, 0, 0}), Euler(0.0f, 90.0f, 0.0f)), 1e-6f);
  EXPECT_LT(AxisGap(LookRotation({0, 0, -1}), Euler(0.0f, 180.0f, 0.0f)), 1e-6f);
  EXPECT_LT(AxisGap(LookRotation({0, -1, 1}), Euler(45.0f, 0.0f, 0.0f)), 1e-6f);
  // Here forward is unchanged and up alone sets the roll: an up leaning halfway to the left is a
  // positive roll of 45.
  EXPECT_LT(AxisGap(LookRotation({0, 0, 1}, {-1, 1, 0}), Euler(0.0f, 0.0f, 45.0f)), 1e-6f);
}

TEST(MathsLookRotation, DegenerateInputsFallBackStably) {
  // A zero forward gives no direction at all, so the result is exactly the identity, even when an
  // up is supplied.
  EXPECT_EQ(LookRotation(Vec3(0.0f)), IdentityRotation());
  EXPECT_EQ(LookRotation(Vec3(0.0f), {1, 0, 0}), IdentityRotation());

  // Straight down or up along world up is a plain pitch from the identity.
  EXPECT_LT(AxisGap(LookRotation({0, -1, 0}), Euler(90.0f, 0.0f, 0.0f)), 1e-6f);
  EXPECT_LT(AxisGap(LookRotation({0, 1, 0}), Euler(270.0f, 0.0f, 0.0f)), 1e-6f);

  // Float noise either side of straight down must not flip the result round.
  const Quat a = LookRotation({0, -1, 1e-7f});
  const Quat b = LookRotation({0, -1, -1e-7f});
  EXPECT_LT(AxisGap(a, b), 1e-6f);
  EXPECT_LT(AxisGap(a, Euler(90.0f, 0.0f, 0.0f)), 1e-6f);

  // A horizontal forward along the given up keeps world up.
  EXPECT_TRUE(VecNear(UpOf(LookRotation({1, 0, 0}, {1, 0, 0})), kWorldUp, 1e-6f));
}

// --- FromToRotation --------------------------------------------------------------------------

struct FromToCase {
  Vec3 from;
  Vec3 to;
};

// The table includes parallel and opposite pairs, for which the cross product of the directions
// vanishes and supplies no axis, and one pair just short of opposite.
TEST(MathsFromToRotation, TurnsFromOntoToTheShortestWay) {
  const std::vector<FromToCase> cases = {
      {{1, 0, 0}, {0, 1, 0}},
      {{0, 0, 3}, {2, 2, 0}},
      {{1, 2, 3}, {-3, 1, 0.5f}},
      {{1, 1, 0}, {2, 2, 0}},
      {{0, 0, 1}, {0, 0, -1}},
      {{0, 1, 0}, {0, -3, 0}},
      {{1, 2, 3}, {-2, -4, -6}},
      {{1, 0, 0}, {-1, 1e-4f, 0}},
      {{0.3f, -0.2f, 0.9f}, {0.3f, -0.2f, 0.9f}},
  };
  for (const FromToCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << Show(c.from) << " to " << Show(c.to));
    const Quat q = FromToRotation(c.from, c.to);
    const Vec3 from = glm::normalize(c.from);
    const Vec3 to = glm::normalize(c.to);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    // Inputs need not be unit length, so both directions are normalised before comparing.
    EXPECT_TRUE(VecNear(q * from, to, 2e-6f));

    // Shortest arc: the turn is exactly the angle between the directions.
    const glm::dvec3 f(c.from);
    const glm::dvec3 t(c.to);
    // The vector part has length sin of half the turn and w is its cosine, so a 90 degree turn
    // gives 0.7071 for both and atan2 returns 45, doubled to 90. The abs makes a negated
    // quaternion report the same turn.
    const double turn = glm::degrees(
        2.0 * std::atan2(glm::length(glm::dvec3(q.x, q.y, q.z)), std::abs(double{q.w})));
    // Using atan2 on cross and dot in double stays accurate near 0 and 180 degrees, where an arc
    // cosine would lose digits.
    const double between = glm::degrees(std::atan2(glm::length(glm::cross(f, t)), glm::dot(f, t)));
    EXPECT_NEAR(turn, between, 1e-2);
    // The axis must be perpendicular to the start direction. Any component along it would be an
    // added twist.
    EXPECT_NEAR(glm::dot(Vec3(q.x, q.y, q.z), from), 0.0f, 1e-6f);
  }
}

TEST(MathsFromToRotation, SpecialDirections) {
  EXPECT_LT(AxisGap(FromToRotation({1, 0, 0}, {0, 1, 0}), AngleAxis(90.0f, kWorldForward)), 1e-6f);
  // A positive quarter turn about up takes +x to -z, so reaching +z needs the negative angle.
  EXPECT_LT(AxisGap(FromToRotation({2, 0, 0}, {0, 0, 5}), AngleAxis(-90.0f, kWorldUp)), 1e-6f);
  EXPECT_LT(AxisGap(FromToRotation({1, 2, 3}, {2, 4, 6}), IdentityRotation()), 1e-6f);
  // A horizontal reversal is a half turn about world up.
  EXPECT_LT(AxisGap(FromToRotation(kWorldForward, -kWorldForward), Euler(0.0f, 180.0f, 0.0f)),
            1e-6f);
  // With either direction zero there is nothing to align, and the identity is expected exactly.
  EXPECT_EQ(FromToRotation(Vec3(0.0f), {1, 0, 0}), IdentityRotation());
  EXPECT_EQ(FromToRotation({1, 0, 0}, Vec3(0.0f)), IdentityRotation());
}

// --- AngleBetween ----------------------------------------------------------------------------

TEST(MathsAngleBetween, IsTheSmallestTurnInDegrees) {
  struct Case {
    float turn;
    float expected;
  };
  // Turns over 180 are measured the other way round, so 190 gives 170. The 0.01 row guards
  // precision: the cosine of half that angle rounds to 1 in float, so an arc cosine of it would
  // report 0 and miss the tolerance.
  const std::vector<Case> cases = {{0, 0},     {0.01f, 0.01f}, {30, 30},  {90, 90}, {179, 179},
                                   {180, 180}, {190, 170},     {270, 90}, {360, 0}, {-45, 45}};
  const Quat base = Euler(10.0f, 20.0f, 30.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "turn " << c.turn);
    const Quat turned = AngleAxis(c.turn, {1, -2, 0.5f}) * base;
    EXPECT_NEAR(AngleBetween(base, turned), c.expected, 1e-3f);
    // The angle must not depend on the order of the arguments, nor, in the next check, on the sign
    // of either quaternion.
    EXPECT_NEAR(AngleBetween(turned, base), c.expected, 1e-3f);
    EXPECT_NEAR(AngleBetween(base, -turned), c.expected, 1e-3f);
  }
}

// --- Interpolation ---------------------------------------------------------------------------

class MathsLerpTest : public ::testing::Test {
 protected:
  struct Step {
    float t;
    float weight;  // how far along the result must be
  };
  // Values outside 0 to 1 are paired with the end they must stop at, so t = 2.5 expects the full
  // weight of 1.
  const std::vector<Step> steps_ = {
      {-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {2.5f, 1.0f}};
};

TEST_F(MathsLerpTest, ClampsTForEveryValueType) {
  for (const Step& s : steps_) {
    SCOPED_TRACE(::testing::Message() << "t " << s.t);
    // The expected value is a straight line in the clamped weight: at t = 2.5 the result is 6,
    // where unclamped blending would give 12.
    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, s.t), 2.0f + 4.0f * s.weight);
    EXPECT_FLOAT_EQ(Lerp(6.0f, 2.0f, s.t), 6.0f - 4.0f * s.weight);

    const Vec2 v2 = Lerp(Vec2(1, -2), Vec2(5, 2), s.t);
    EXPECT_FLOAT_EQ(v2.x, 1.0f + 4.0f * s.weight);
    EXPECT_FLOAT_EQ(v2.y, -2.0f + 4.0f * s.weight);

    EXPECT_TRUE(VecNear(Lerp(Vec3(1, 2, 3), Vec3(-3, 2, 11), s.t),
                        {1.0f - 4.0f * s.weight, 2.0f, 3.0f + 8.0f * s.weight}, 1e-6f));

    const Vec4 v4 = Lerp(Vec4(0, 1, 2, 3), Vec4(4, 1, 0, -5), s.t);
    EXPECT_FLOAT_EQ(v4.x, 4.0f * s.weight);
    EXPECT_FLOAT_EQ(v4.y, 1.0f);
    EXPECT_FLOAT_EQ(v4.z, 2.0f - 2.0f * s.weight);
    EXPECT_FLOAT_EQ(v4.w, 3.0f - 8.0f * s.weight);

    const Colour c = Lerp(Colour{0, 1, 0.5f, 1}, Colour{1, 0, 0.5f, 0}, s.t);
    EXPECT_FLOAT_EQ(c.r, s.weight);
    EXPECT_FLOAT_EQ(c.g, 1.0f - s.weight);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 1.0f - s.weight);
  }
  EXPECT_EQ(Clamp01(-0.5f), 0.0f);
  EXPECT_EQ(Clamp01(0.5f), 0.5f);
  EXPECT_EQ(Clamp01(7.0f), 1.0f);
}

TEST_F(MathsLerpTest, QuaternionEndsAreClampedAndResultIsUnit) {
  const Quat a = Euler(10.0f, 20.0f, 30.0f);
  const Quat b = Euler(-40.0f, 100.0f, 5.0f);
  for (const Step& s : steps_) {
    SCOPED_TRACE(::testing::Message() << "t " << s.t);
    const Quat q = Lerp(a, b, s.t);
    // Blending components alone shortens the quaternion between its ends, so unit length is
    // checked at t = 0.25 too, the one step with no end to compare against.
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    const Quat expectedEnd = s.weight == 0.0f ? a : b;
    if (s.weight == 0.0f || s.weight == 1.0f) {
      EXPECT_LT(AxisGap(q, expectedEnd), 1e-6f);
    }
  }
}

TEST_F(MathsLerpTest, QuaternionTakesTheShorterWay) {
  const Quat quarter = AngleAxis(90.0f, kWorldUp);
  for (const Step& s : steps_) {
    SCOPED_TRACE(::testing::Message() << "t " << s.t);
    // Negating an end leaves its rotation alone but reverses the sign of the dot product, so the
    // blend must pick the nearer sign before mixing.
    EXPECT_LT(
        AxisGap(Lerp(IdentityRotation(), -quarter, s.t), Lerp(IdentityRotation(), quarter, s.t)),
        1e-6f);
  }
  // Halfway between symmetric ends is the exact middle turn.
  EXPECT_LT(AxisGap(Lerp(IdentityRotation(), -quarter, 0.5f), AngleAxis(45.0f, kWorldUp)), 1e-6f);

  // From 170 to -170 about up the short way passes through 180, not through the identity.
  const Quat mid = Lerp(AngleAxis(170.0f, kWorldUp), AngleAxis(-170.0f, kWorldUp), 0.5f);
  EXPECT_LT(AxisGap(mid, AngleAxis(180.0f, kWorldUp)), 1e-6f);
}

// --- Colours ---------------------------------------------------------------------------------

// A float channel whose product with 255 is exactly `scaled`, found next to scaled / 255.
std::optional<float> ChannelScalingTo(float scaled) {
  // The division rounds, so multiplying back may miss the wanted product by a little. The loop
  // tries the quotient and then up to 15 neighbouring floats on each side.
  float below = scaled / 255.0f;
  float above = below;
  for (int i = 0; i < 16; ++i) {
    if (below * 255.0f == scaled) return below;
    if (above * 255.0f == scaled) return above;
    below = std::nextafter(below, 0.0f);
    above = std::nextafter(above, 1.0f);
  }
  // Reporting failure lets the caller stop, where returning a near miss would quietly test a value
  // that is not a tie.
  return std::nullopt;
}

// Ties tell the rounding modes apart: 127.5 and 128.5 both become 128, while rounding halves up
// would turn the second into 129.
TEST(MathsColour, ToColour32RoundsTiesToEven) {
  struct Case {
    float scaled;
    std::uint8_t expected;
  };
  const std::vector<Case> ties = {{127.5f, 128}, {128.5f, 128}, {0.5f, 0},
                                  {2.5f, 2},     {3.5f, 4},     {254.5f, 254}};
  for (const Case& c : ties) {
    SCOPED_TRACE(::testing::Message() << "channel x 255 = " << c.scaled);
    const std::optional<float> channel = ChannelScalingTo(c.scaled);
    ASSERT_TRUE(channel.has_value());
    const Colour32 out = ToColour32(Colour{*channel, *channel, *channel, *channel});
    EXPECT_EQ(out, (Colour32{c.expected, c.expected, c.expected, c.expected}));
  }
  EXPECT_EQ(ToColour32(Colour{0.5f, 0.2f, 1.0f / 3.0f, 0.0f}), (Colour32{128, 51, 85, 0}));
}

TEST(MathsColour, ToColour32ClampsEachChannel) {
  const float inf = std::numeric_limits<float>::infinity();
  // The third channel is in range and rounds normally: 0.25 x 255 is 63.75, giving 64.
  EXPECT_EQ(ToColour32(Colour{-0.5f, 1.5f, 0.25f, 7.0f}), (Colour32{0, 255, 64, 255}));
  // Infinities have to be clamped before conversion, as casting a float outside the integer's
  // range is undefined in C++. The next check expects NaN to become 0.
  EXPECT_EQ(ToColour32(Colour{-inf, inf, 1.0f, 0.0f}), (Colour32{0, 255, 255, 0}));
  EXPECT_EQ(ToColour32(Colour{std::numeric_limits<float>::quiet_NaN(), 1, 1, 1}),
            (Colour32{0, 255, 255, 255}));
}

TEST(MathsColour, EveryByteSurvivesARoundTrip) {
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    // Since 255 is odd, this never equals the other byte, so swapping neighbouring channels would
    // be noticed for each i.
    const auto w = static_cast<std::uint8_t>(255 - i);
    const Colour32 c{v, w, v, w};
    const Colour f = ToColour(c);
    EXPECT_FLOAT_EQ(f.r, static_cast<float>(i) / 255.0f);
    EXPECT_FLOAT_EQ(f.g, static_cast<float>(255 - i) / 255.0f);
    EXPECT_EQ(ToColour32(f), c) << "byte " << i;
  }
  EXPECT_EQ(ToColour(Colour32{0, 255, 0, 255}), (Colour{0, 1, 0, 1}));
}

// --- Comparisons -----------------------------------------------------------------------------

TEST(MathsNearlyEqual, PointsCompareBySquaredDistance) {
  const Vec3 p(10.0f, -3.0f, 0.5f);
  EXPECT_TRUE(NearlyEqual(p, p));
  const Vec3 origin(0.0f);
  // 1e-5f squared in float is exactly the threshold, and the comparison is strict.
  const float edge = 1e-5f;
  // Asserted first because the cases around edge mean nothing unless its square equals the
  // threshold.
  ASSERT_EQ(edge * edge, kEqualitySqrDistance);
  EXPECT_FALSE(NearlyEqual(origin, {edge, 0, 0}));
  // One float step below the edge is already enough to count as equal.
  EXPECT_TRUE(NearlyEqual(origin, {std::nextafter(edge, 0.0f), 0, 0}));
  EXPECT_TRUE(NearlyEqual(origin, {0.999e-5f, 0, 0}));
  EXPECT_FALSE(NearlyEqual(origin, {1.001e-5f, 0, 0}));
  EXPECT_FALSE(NearlyEqual({1.001e-5f, 0, 0}, origin));
  // Spread over all axes the total distance decides, not any one component.
  EXPECT_TRUE(NearlyEqual(origin, Vec3(0.577e-5f)));
  // Three times 0.577 squared is 0.9988, just inside the limit of 1 (in units of 1e-10), while
  // 0.578 gives 1.0023, just outside.
  EXPECT_FALSE(NearlyEqual(origin, Vec3(0.578e-5f)));
  EXPECT_FALSE(NearlyEqual(origin, {0, 0, -1.001e-5f}));
}

TEST(MathsNearlyEqual, ColoursCompareAsFourDimensionalPoints) {
  const Colour c{0.25f, 0.5f, 0.75f, 1.0f};
  EXPECT_TRUE(NearlyEqual(c, c));
  const float edge = 1e-5f;
  ASSERT_EQ(edge * edge, kEqualitySqrDistance);
  // The difference sits in alpha alone, which shows that the fourth channel counts as much as the
  // others.
  EXPECT_FALSE(NearlyEqual(Colour{0, 0, 0, 0}, Colour{0, 0, 0, edge}));
  EXPECT_TRUE(NearlyEqual(Colour{0, 0, 0, 0}, Colour{0, 0, 0, std::nextafter(edge, 0.0f)}));
  EXPECT_TRUE(NearlyEqual(Colour{0, 0, 0, 0}, Colour{0, 0, 0, 0.999e-5f}));
  EXPECT_FALSE(NearlyEqual(Colour{0, 0, 0, 0}, Colour{0, 0, 0, 1.001e-5f}));
  EXPECT_FALSE(NearlyEqual(Colour{1.001e-5f, 0, 0, 0}, Colour{0, 0, 0, 0}));
  // Four times 0.4999 squared is 0.9996 and with 0.5001 it is 1.0004, so the pair brackets the
  // threshold although each channel alone is far below it.
  EXPECT_TRUE(
      NearlyEqual(Colour{0, 0, 0, 0}, Colour{0.4999e-5f, 0.4999e-5f, 0.4999e-5f, 0.4999e-5f}));
  EXPECT_FALSE(
      NearlyEqual(Colour{0, 0, 0, 0}, Colour{0.5001e-5f, 0.5001e-5f, 0.5001e-5f, 0.5001e-5f}));
}

// --- Vector helpers --------------------------------------------------------------------------

TEST(MathsVector, LengthsAndDistances) {
  EXPECT_FLOAT_EQ(Magnitude({1, 2, 2}), 3.0f);
  EXPECT_FLOAT_EQ(SqrMagnitude({1, 2, 2}), 9.0f);
  // The difference is (1, 2, -2), whose squares add up to 9.
  EXPECT_FLOAT_EQ(Distance({1, 1, 1}, {2, 3, -1}), 3.0f);
}

TEST(MathsVector, WithLengthKeepsDirectionAndLeavesZeroAlone) {
  EXPECT_TRUE(VecNear(WithLength({3, 4, 0}, 10.0f), {6, 8, 0}, 1e-6f));
  EXPECT_TRUE(VecNear(WithLength({0, -0.5f, 0}, 2.0f), {0, -2, 0}, 1e-6f));
  // A zero vector has no direction to stretch. It must stay zero and not turn into NaN through a
  // division by its length.
  EXPECT_TRUE(VecNear(WithLength(Vec3(0.0f), 5.0f), Vec3(0.0f), 0.0f));
  // Too short to square in float, still a direction.
  EXPECT_TRUE(VecNear(WithLength({1e-30f, 0, 0}, 2.0f), {2, 0, 0}, 1e-6f));
}

TEST(MathsVector, ProjectOnPlaneRemovesTheNormalPart) {
  EXPECT_TRUE(VecNear(ProjectOnPlane({1, 2, 3}, kWorldUp), {1, 0, 3}, 0.0f));
  // The normals used in this test have unit length.
  const Vec3 n = glm::normalize(Vec3(1, 1, 0));
  EXPECT_TRUE(VecNear(ProjectOnPlane({1, 1, 0}, n), Vec3(0.0f), 1e-6f));
  const Vec3 projected = ProjectOnPlane({0.3f, -2, 5}, n);
  EXPECT_NEAR(glm::dot(projected, n), 0.0f, 1e-6f);
  // The dot product with n is -1.7 / sqrt(2), so the part removed is (-0.85, -0.85, 0), which
  // leaves 1.15 and -1.15.
  EXPECT_TRUE(VecNear(projected, {1.15f, -1.15f, 5}, 1e-6f));
}

}  // namespace
}  // namespace engine
