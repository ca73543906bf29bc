#pragma once
// The pilot's control tuning, kept in the preference store beside the other options: per flight
// axis an invert, a dead zone, an expo curve and a rate; which stick carries the throttle; a
// spring-centred throttle whose centre holds height; and the flight assist (self-levelling or
// acro). Every value is clamped to its control's range when read. With nothing stored every
// choice is neutral, so the drone flies exactly as the game's own controller does.

#include <array>
#include <string_view>

namespace engine {
class Log;
class PrefStore;
}  // namespace engine

namespace game {

enum class ControlAxis { Throttle = 0, Yaw = 1, Pitch = 2, Roll = 3 };
inline constexpr int kControlAxisCount = 4;
// "Throttle", "Yaw", "Pitch", "Roll": the suffix of the per-axis keys.
std::string_view ControlAxisName(ControlAxis axis);

// Ranges and steps of the panel's controls.
inline constexpr float kDeadZoneMax = 0.5f;
inline constexpr float kDeadZoneStep = 0.05f;
inline constexpr float kExpoMax = 1.0f;
inline constexpr float kExpoStep = 0.1f;
inline constexpr float kRateMin = 0.25f;
inline constexpr float kRateMax = 8.0f;
inline constexpr float kRateStep = 0.25f;

// The pad's sticks and triggers, as the engine names its axes, that a flight axis can be read
// from instead of its place in the stick mode.
enum class StickSource {
  Auto = 0,  // the stick mode's choice
  LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger,
};
inline constexpr int kStickSourceCount = 7;
// The engine's axis name of a source ("Horizontal", "Vertical", ...); empty for Auto.
std::string_view StickSourceAxis(StickSource source);
// "AUTO", "LEFT STICK X", ... "RIGHT TRIGGER".
std::string_view StickSourceCaption(StickSource source);

struct AxisTuning {
  StickSource source = StickSource::Auto;
  bool invert = false;
  float deadZone = 0.0f;  // share of the stick's travel that reads 0
  float expo = 0.0f;      // 0 linear; 1 a cubic that is very soft round the centre
  float rate = 1.0f;      // multiplies the axis; times the drone's own turn rates
};

enum class StickMode {
  ThrottleLeft = 0,   // left stick: throttle and yaw; right: pitch and roll (the game's own)
  ThrottleRight = 1,  // left stick: pitch and yaw; right: throttle and roll
};

enum class FlightAssist {
  SelfLevel = 0,  // attitude clamped and eased back to level (the game's own)
  Acro = 1,       // sticks command rotation rates only: no clamp, no levelling
};

struct ControlSettings {
  std::array<AxisTuning, kControlAxisCount> axes{};
  StickMode stickMode = StickMode::ThrottleLeft;
  bool springThrottle = false;
  FlightAssist assist = FlightAssist::SelfLevel;

  AxisTuning& operator[](ControlAxis a) { return axes[static_cast<int>(a)]; }
  const AxisTuning& operator[](ControlAxis a) const { return axes[static_cast<int>(a)]; }
};

// One stick value (in [-1, 1]) through invert, dead zone (the rest of the travel rescaled so the
// output still starts at 0 and reaches 1) and expo. The rate is not applied here. Neutral
// settings return the value unchanged, bit for bit. A NaN reads 0.
float ShapeStick(float value, const AxisTuning& tuning);

// Preference keys. Per axis: int "ControlInvert" + axis (0/1), float "ControlDeadZone" + axis,
// float "ControlExpo" + axis, float "ControlRate" + axis (absent: 1). Int "ControlStickMode" (0
// throttle on the left stick, 1 on the right), int "ControlSpringThrottle" (0/1), int
// "ControlFlightAssist" (0 self-levelling, 1 acro), int "ControlSource" + axis (a StickSource,
// absent: Auto).
namespace keys {
inline constexpr std::string_view ControlInvert = "ControlInvert";
inline constexpr std::string_view ControlDeadZone = "ControlDeadZone";
inline constexpr std::string_view ControlExpo = "ControlExpo";
inline constexpr std::string_view ControlRate = "ControlRate";
inline constexpr std::string_view ControlStickMode = "ControlStickMode";
inline constexpr std::string_view ControlSpringThrottle = "ControlSpringThrottle";
inline constexpr std::string_view ControlFlightAssist = "ControlFlightAssist";
inline constexpr std::string_view ControlSource = "ControlSource";
}  // namespace keys

// Read, clamped to the controls' ranges, with a log warning naming each key put back in range.
ControlSettings ReadControlSettings(const engine::PrefStore& prefs, const engine::Log& log);
void WriteControlSettings(engine::PrefStore& prefs, const ControlSettings& settings);
// Deletes every control key, so the defaults apply again.
void ResetControlSettings(engine::PrefStore& prefs);

}  // namespace game
