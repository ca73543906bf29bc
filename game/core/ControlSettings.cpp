/*
 * Loads, saves and clears the pilot's tuning and shapes single stick values with it. The three
 * storage functions walk the same axes and build each key from a prefix and ControlAxisName, so a
 * setting added to one has to be added to the others. Ranges are enforced on reading only; writing
 * stores what it is given. ShapeStick works from an AxisTuning alone and touches no storage.
 */
#include "game/core/ControlSettings.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/StoredOptions.h"

namespace game {

using namespace engine;

namespace {
// Reading, writing and resetting all loop over this list: an axis left out would keep its defaults
// and never be saved.
constexpr ControlAxis kAllAxes[] = {ControlAxis::Throttle, ControlAxis::Yaw, ControlAxis::Pitch,
                                    ControlAxis::Roll};
}  // namespace

// These names are part of the stored keys, so changing one would leave players' saved values for
// that axis unread.
std::string_view ControlAxisName(ControlAxis axis) {
  switch (axis) {
    case ControlAxis::Throttle: return "Throttle";
    case ControlAxis::Yaw: return "Yaw";
    case ControlAxis::Pitch: return "Pitch";
    case ControlAxis::Roll: return "Roll";
  }
  return "Throttle";
}

// These strings have to match the engine's axis names exactly, including the spaces in the trigger
// names.
std::string_view StickSourceAxis(StickSource source) {
  switch (source) {
    case StickSource::Auto: return "";
    case StickSource::LeftX: return "Horizontal";
    case StickSource::LeftY: return "Vertical";
    case StickSource::RightX: return "RightHorizontal";
    case StickSource::RightY: return "RightVertical";
    case StickSource::LeftTrigger: return "Left Trigger";
    case StickSource::RightTrigger: return "Right Trigger";
  }
  return "";
}

std::string_view StickSourceCaption(StickSource source) {
  switch (source) {
    case StickSource::Auto: return "AUTO";
    case StickSource::LeftX: return "LEFT STICK X";
    case StickSource::LeftY: return "LEFT STICK Y";
    case StickSource::RightX: return "RIGHT STICK X";
    case StickSource::RightY: return "RIGHT STICK Y";
    case StickSource::LeftTrigger: return "LEFT TRIGGER";
    case StickSource::RightTrigger: return "RIGHT TRIGGER";
  }
  return "AUTO";
}

float ShapeStick(float value, const AxisTuning& tuning) {
  // Every comparison with NaN is false, so without this test it would pass through the steps below
  // and come out as NaN.
  if (std::isnan(value)) return 0.0f;
  if (tuning.invert) value = -value;
  if (tuning.deadZone > 0.0f) {
    const float magnitude = std::fabs(value);
    if (magnitude <= tuning.deadZone) return 0.0f;
    // With a dead zone of 0.2 a stick at 0.6 gives 0.4 / 0.8 = 0.5, and -0.6 gives -0.5; full
    // travel still gives 1. Settings read from storage stop at kDeadZoneMax, so the divisor is at
    // least 0.5.
    value = std::copysign((magnitude - tuning.deadZone) / (1.0f - tuning.deadZone), value);
  }
  // Blends the straight line with a cubic: with expo 0.5 a value of 0.5 becomes 0.25 + 0.0625 =
  // 0.3125. 0 and both ends stay put, and the odd power keeps the sign.
  if (tuning.expo > 0.0f) value = value * (1.0f - tuning.expo) + tuning.expo * value * value * value;
  return value;
}

ControlSettings ReadControlSettings(const PrefStore& prefs, const Log& log) {
  ControlSettings s;
  for (ControlAxis axis : kAllAxes) {
    const std::string_view name = ControlAxisName(axis);
    AxisTuning& t = s[axis];
    // The limits passed in keep the number within the enum before the cast; a source added to
    // StickSource needs kStickSourceCount raised as well.
    t.source = static_cast<StickSource>(
        ReadStoredInt(prefs, log, keys::Composed(keys::ControlSource, name), 0, kStickSourceCount - 1));
    t.invert = ReadStoredInt(prefs, log, keys::Composed(keys::ControlInvert, name), 0, 1) == 1;
    t.deadZone =
        ReadStoredFloat(prefs, log, keys::Composed(keys::ControlDeadZone, name), 0.0f, kDeadZoneMax);
    t.expo = ReadStoredFloat(prefs, log, keys::Composed(keys::ControlExpo, name), 0.0f, kExpoMax);
    const std::string rateKey = keys::Composed(keys::ControlRate, name);
    // The rate is the one tuning whose neutral value is not 0, so an absent key is skipped and
    // AxisTuning's own 1 stands.
    if (prefs.HasKey(rateKey)) t.rate = ReadStoredFloat(prefs, log, rateKey, kRateMin, kRateMax, 1.0f);
  }
  // The upper limit of 1 is the last StickMode; a third mode would be clamped away until this is
  // raised. The same goes for the assist below.
  s.stickMode = static_cast<StickMode>(ReadStoredInt(prefs, log, keys::ControlStickMode, 0, 1));
  s.springThrottle = ReadStoredInt(prefs, log, keys::ControlSpringThrottle, 0, 1) == 1;
  s.assist = static_cast<FlightAssist>(ReadStoredInt(prefs, log, keys::ControlFlightAssist, 0, 1));
  return s;
}

void WriteControlSettings(PrefStore& prefs, const ControlSettings& s) {
  for (ControlAxis axis : kAllAxes) {
    const std::string_view name = ControlAxisName(axis);
    const AxisTuning& t = s[axis];
    prefs.SetInt(keys::Composed(keys::ControlSource, name), static_cast<int>(t.source));
    prefs.SetInt(keys::Composed(keys::ControlInvert, name), t.invert ? 1 : 0);
    prefs.SetFloat(keys::Composed(keys::ControlDeadZone, name), t.deadZone);
    prefs.SetFloat(keys::Composed(keys::ControlExpo, name), t.expo);
    prefs.SetFloat(keys::Composed(keys::ControlRate, name), t.rate);
  }
  prefs.SetInt(keys::ControlStickMode, static_cast<int>(s.stickMode));
  prefs.SetInt(keys::ControlSpringThrottle, s.springThrottle ? 1 : 0);
  prefs.SetInt(keys::ControlFlightAssist, static_cast<int>(s.assist));
}

// Deletes the keys instead of writing neutral values, so whatever ReadControlSettings takes for an
// absent key applies.
void ResetControlSettings(PrefStore& prefs) {
  for (ControlAxis axis : kAllAxes) {
    const std::string_view name = ControlAxisName(axis);
    prefs.DeleteKey(keys::Composed(keys::ControlSource, name));
    prefs.DeleteKey(keys::Composed(keys::ControlInvert, name));
    prefs.DeleteKey(keys::Composed(keys::ControlDeadZone, name));
    prefs.DeleteKey(keys::Composed(keys::ControlExpo, name));
    prefs.DeleteKey(keys::Composed(keys::ControlRate, name));
  }
  prefs.DeleteKey(keys::ControlStickMode);
  prefs.DeleteKey(keys::ControlSpringThrottle);
  prefs.DeleteKey(keys::ControlFlightAssist);
}

}  // namespace game
