#pragma once
// The engine's spatial conventions, written once on top of GLM.
//
// World frame: y up, left-handed; a body's local frame has x right, y up, z forward.
// Angles are degrees. Euler angles (x, y, z) mean: yaw y about world up, then pitch x about
// the yawed right axis, then roll z about the resulting forward axis. Read back, each angle
// lies in [0, 360). A positive pitch lowers the nose, a positive yaw turns the nose right,
// a positive roll lowers the left side.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kWorldRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kWorldForward{0.0f, 0.0f, 1.0f};

// Colour with four float channels, nominally in [0, 1].
struct Colour {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// Colour with four 8-bit channels.
struct Colour32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Colour32&, const Colour32&) = default;
};

// Each channel divided by 255.
Colour ToColour(Colour32 c);
// Each channel clamped to [0, 1], times 255, rounded to nearest with ties to even.
Colour32 ToColour32(Colour c);

inline Quat IdentityRotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// --- Euler angles -------------------------------------------------------------------------
Quat Euler(float x, float y, float z);
Quat Euler(Vec3 degrees);
// Read back in [0, 360) per component (never 360 itself).
Vec3 EulerAngles(Quat q);
// An angle brought into [0, 360).
float WrapAngle360(float degrees);

// --- Axes of a rotation --------------------------------------------------------------------
Vec3 ForwardOf(Quat q);
Vec3 UpOf(Quat q);
Vec3 RightOf(Quat q);

// --- Rotations -----------------------------------------------------------------------------
// Rotation by `degrees` about `axis` (need not be unit length; zero axis gives identity).
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose forward axis is `forward` and whose up axis is `up` made perpendicular to it.
// A zero `forward` gives the identity; `forward` parallel to `up` picks a stable fallback up.
Quat LookRotation(Vec3 forward, Vec3 up = kWorldUp);
// The shortest rotation turning direction `from` onto direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
// Angle in degrees between two rotations, in [0, 180].
float AngleBetween(Quat a, Quat b);

// --- Clamped interpolation: a + (b - a) * t with t clamped to [0, 1] ----------------------
float Clamp01(float t);
float Lerp(float a, float b, float t);
Vec2 Lerp(Vec2 a, Vec2 b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec4 Lerp(Vec4 a, Vec4 b, float t);
Colour Lerp(Colour a, Colour b, float t);
// Normalised component-wise interpolation of unit quaternions; b is negated first when the dot
// product is negative, so the shorter way is taken.
Quat Lerp(Quat a, Quat b, float t);

// --- Comparisons -----------------------------------------------------------------------------
// The engine's "equal" for points and colours: squared distance below 1e-10 (as a float).
inline constexpr float kEqualitySqrDistance = 9.99999944e-11f;
bool NearlyEqual(Vec3 a, Vec3 b);
bool NearlyEqual(Colour a, Colour b);

// Vector helpers.
float Distance(Vec3 a, Vec3 b);
float Magnitude(Vec3 v);
float SqrMagnitude(Vec3 v);
// v scaled to the given length; the zero vector stays zero.
Vec3 WithLength(Vec3 v, float length);
// v made perpendicular to `normal` (unit `normal` expected).
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);

}  // namespace engine
