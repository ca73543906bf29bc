#include "engine/core/Maths.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

using DVec3 = glm::dvec3;
using DQuat = glm::dquat;
using DMat3 = glm::dmat3;

// Below this cos(pitch) a float quaternion no longer separates yaw from roll (its resolution is
// about 1e-7), and snapping the pitch to +-90 moves the axes by far less than the engine's
// equality distance.
constexpr double kGimbalLockCos = 4e-6;

// Squared lengths below this count as zero vectors.
constexpr double kZeroSqrLength = 1e-30;

// Sine of the angle below which `forward` and `up` count as parallel in LookRotation. Float
// noise on a straight-down direction must not decide which way the result faces.
constexpr double kParallelSine = 1e-6;

// 1 + cos(angle) below which FromToRotation treats the directions as opposite.
constexpr double kOppositeSlack = 1e-12;

DVec3 ToDouble(Vec3 v) { return DVec3(v); }

Quat ToFloat(const DQuat& q) {
  return Quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
              static_cast<float>(q.z));
}

// Row `row`, column `col` of the usual mathematical matrix; GLM stores columns first.
double Element(const DMat3& m, int row, int col) { return m[col][row]; }

// Degrees into [0, 360) as a float. Wrapping happens in double, so the final rounding to float
// can land on 360 for a tiny negative angle; that is the same direction as 0.
float WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  float result = static_cast<float>(wrapped);
  if (result >= 360.0f || result == 0.0f) result = 0.0f;  // also turns -0 into +0
  return result;
}

DQuat DoubleAngleAxis(double degrees, const DVec3& unitAxis) {
  return glm::angleAxis(glm::radians(degrees), unitAxis);
}

}  // namespace

// --- Colours ---------------------------------------------------------------------------------

Colour ToColour(Colour32 c) {
  return Colour{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

namespace {
std::uint8_t ToByte(float channel) {
  // Written so that NaN ends up as 0 rather than reaching the integer conversion.
  if (!(channel > 0.0f)) channel = 0.0f;
  if (channel > 1.0f) channel = 1.0f;
  // The product is a float on purpose: ties are decided on the value the float maths produces.
  const float scaled = channel * 255.0f;
  return static_cast<std::uint8_t>(std::nearbyint(scaled));
}
}  // namespace

Colour32 ToColour32(Colour c) {
  return Colour32{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// --- Euler angles ----------------------------------------------------------------------------

Quat Euler(float x, float y, float z) {
  const DQuat yaw = DoubleAngleAxis(y, DVec3(kWorldUp));
  const DQuat pitch = DoubleAngleAxis(x, DVec3(kWorldRight));
  const DQuat roll = DoubleAngleAxis(z, DVec3(kWorldForward));
  return ToFloat(yaw * pitch * roll);
}

Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vec3 EulerAngles(Quat q) {
  DQuat dq(q.w, q.x, q.y, q.z);
  const double norm = glm::length(dq);
  if (!(norm > 0.0)) return Vec3(0.0f);
  dq /= norm;

  // M = Ry(yaw) * Rx(pitch) * Rz(roll) has
  //   m12 = -sin(pitch),
  //   m02 = sin(yaw) cos(pitch),  m22 = cos(yaw) cos(pitch),
  //   m10 = cos(pitch) sin(roll), m11 = cos(pitch) cos(roll).
  const DMat3 m = glm::mat3_cast(dq);
  const double sinPitch = -Element(m, 1, 2);
  const double cosPitch = std::hypot(Element(m, 0, 2), Element(m, 2, 2));

  double pitch = 0.0;
  double yaw = 0.0;
  double roll = 0.0;
  if (cosPitch < kGimbalLockCos) {
    // Yaw and roll turn about the same axis here; only their sum (pitch -90) or difference
    // (pitch +90) is defined. All of it goes into yaw. With roll 0:
    //   pitch +90: m00 = cos(yaw), m01 = sin(yaw);  pitch -90: m00 = cos(yaw), m01 = -sin(yaw).
    const bool up = sinPitch < 0.0;
    pitch = up ? -90.0 : 90.0;
    const double m01 = Element(m, 0, 1);
    yaw = glm::degrees(std::atan2(up ? -m01 : m01, Element(m, 0, 0)));
  } else {
    // atan2 over the non-negative cos(pitch) gives the asin range [-90, 90] without asin's
    // loss of precision near the poles.
    pitch = glm::degrees(std::atan2(sinPitch, cosPitch));
    yaw = glm::degrees(std::atan2(Element(m, 0, 2), Element(m, 2, 2)));
    roll = glm::degrees(std::atan2(Element(m, 1, 0), Element(m, 1, 1)));
  }
  return Vec3(WrapDegrees(pitch), WrapDegrees(yaw), WrapDegrees(roll));
}

float WrapAngle360(float degrees) { return WrapDegrees(static_cast<double>(degrees)); }

// --- Axes ------------------------------------------------------------------------------------

Vec3 ForwardOf(Quat q) { return q * kWorldForward; }
Vec3 UpOf(Quat q) { return q * kWorldUp; }
Vec3 RightOf(Quat q) { return q * kWorldRight; }

// --- Rotations -------------------------------------------------------------------------------

Quat AngleAxis(float degrees, Vec3 axis) {
  const DVec3 a = ToDouble(axis);
  const double sqrLength = glm::dot(a, a);
  if (!(sqrLength > kZeroSqrLength)) return IdentityRotation();
  return ToFloat(DoubleAngleAxis(degrees, a / std::sqrt(sqrLength)));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  DVec3 f = ToDouble(forward);
  const double sqrForward = glm::dot(f, f);
  if (!(sqrForward > kZeroSqrLength)) return IdentityRotation();
  f /= std::sqrt(sqrForward);

  // right = up x forward, falling back to world up and then to world right, so looking
  // straight down or up comes out as a plain pitch from the identity.
  DVec3 right(0.0);
  const DVec3 u = ToDouble(up);
  const double sqrUp = glm::dot(u, u);
  bool found = false;
  if (sqrUp > kZeroSqrLength) {
    right = glm::cross(u / std::sqrt(sqrUp), f);
    found = glm::dot(right, right) > kParallelSine * kParallelSine;
  }
  if (!found) {
    right = glm::cross(DVec3(kWorldUp), f);
    found = glm::dot(right, right) > kParallelSine * kParallelSine;
  }
  if (!found) {
    // f is world up or down here, so world right is perpendicular to it.
    right = DVec3(kWorldRight);
  }
  right = glm::normalize(right);
  const DVec3 trueUp = glm::cross(f, right);
  return ToFloat(glm::normalize(glm::quat_cast(DMat3(right, trueUp, f))));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  DVec3 a = ToDouble(from);
  DVec3 b = ToDouble(to);
  const double sqrA = glm::dot(a, a);
  const double sqrB = glm::dot(b, b);
  if (!(sqrA > kZeroSqrLength) || !(sqrB > kZeroSqrLength)) return IdentityRotation();
  a /= std::sqrt(sqrA);
  b /= std::sqrt(sqrB);

  const double cosAngle = glm::dot(a, b);
  if (1.0 + cosAngle < kOppositeSlack) {
    // Opposite: half a turn about an axis perpendicular to `from`, preferring world up so a
    // horizontal reversal is a plain turn around.
    DVec3 axis = DVec3(kWorldUp) - a * glm::dot(a, DVec3(kWorldUp));
    if (glm::dot(axis, axis) < 1e-12)
      axis = DVec3(kWorldRight) - a * glm::dot(a, DVec3(kWorldRight));
    axis = glm::normalize(axis);
    return ToFloat(DQuat(0.0, axis.x, axis.y, axis.z));
  }
  // The half-angle quaternion (1 + cos, a x b), normalised.
  const DVec3 c = glm::cross(a, b);
  return ToFloat(glm::normalize(DQuat(1.0 + cosAngle, c.x, c.y, c.z)));
}

float AngleBetween(Quat a, Quat b) {
  const DQuat qa(a.w, a.x, a.y, a.z);
  const DQuat qb(b.w, b.x, b.y, b.z);
  const DQuat relative = glm::conjugate(qa) * qb;
  const double sinHalf = glm::length(DVec3(relative.x, relative.y, relative.z));
  const double cosHalf = std::abs(relative.w);
  if (sinHalf == 0.0 && cosHalf == 0.0) return 0.0f;
  return static_cast<float>(glm::degrees(2.0 * std::atan2(sinHalf, cosHalf)));
}

// --- Interpolation ---------------------------------------------------------------------------

float Clamp01(float t) {
  if (!(t > 0.0f)) return 0.0f;
  return t < 1.0f ? t : 1.0f;
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
Vec4 Lerp(Vec4 a, Vec4 b, float t) { return a + (b - a) * Clamp01(t); }

Colour Lerp(Colour a, Colour b, float t) {
  const float s = Clamp01(t);
  return Colour{a.r + (b.r - a.r) * s, a.g + (b.g - a.g) * s, a.b + (b.b - a.b) * s,
                a.a + (b.a - a.a) * s};
}

Quat Lerp(Quat a, Quat b, float t) {
  const float s = Clamp01(t);
  if (glm::dot(a, b) < 0.0f) b = -b;
  const Quat mixed(a.w + (b.w - a.w) * s, a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s,
                   a.z + (b.z - a.z) * s);
  const float length = glm::length(mixed);
  if (!(length > 0.0f)) return IdentityRotation();
  return mixed / length;
}

// --- Comparisons and vector helpers ----------------------------------------------------------

bool NearlyEqual(Vec3 a, Vec3 b) { return SqrMagnitude(a - b) < kEqualitySqrDistance; }

bool NearlyEqual(Colour a, Colour b) {
  const Vec4 d(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
  return glm::dot(d, d) < kEqualitySqrDistance;
}

float Distance(Vec3 a, Vec3 b) { return Magnitude(a - b); }
float Magnitude(Vec3 v) { return std::sqrt(SqrMagnitude(v)); }
float SqrMagnitude(Vec3 v) { return glm::dot(v, v); }

Vec3 WithLength(Vec3 v, float length) {
  const DVec3 d = ToDouble(v);
  const double current = glm::length(d);
  if (!(current > 0.0)) return Vec3(0.0f);
  return Vec3(d * (static_cast<double>(length) / current));
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) { return v - normal * glm::dot(v, normal); }

}  // namespace engine
