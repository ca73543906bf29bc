/*
 * Tests how a raw stick value is shaped by an axis's tuning, and how the control settings travel
 * to and from the preference store. Shaping is a plain function of value and tuning. Reading takes
 * a log as well, because a stored value outside its range is pulled back to the nearest limit and
 * reported there. The store tests therefore check both the settings and the lines logged, and a
 * clean read must log nothing.
 */
#include "game/core/ControlSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace game {
namespace {

// A fresh preference store with a log whose lines are kept for checking. The sink captures `this`,
// so an object of this type must stay where it was built: a copy's log would still write into the
// first one's lines.
struct LoggedStore {
  engine::PrefStore prefs;
  engine::Log log;
  std::vector<std::string> lines;
  LoggedStore() {
    log.SetSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  bool Logged(const std::string& fragment) const {
    for (const std::string& l : lines) {
      if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
};

// The comparison is exact on purpose: with neutral tuning the value must pass through without even
// a rounding error, so a formula that only comes close is not enough.
TEST(StickShaping, NeutralTuningLeavesEveryValueExactlyAsItCame) {
  const AxisTuning neutral;
  for (float v : {-1.0f, -0.7913f, -0.1f, -0.0f, 0.0f, 0.0001f, 0.33333f, 0.8f, 1.0f}) {
    EXPECT_EQ(ShapeStick(v, neutral), v) << v;
  }
}

struct ShapeCase {
  bool invert;
  float deadZone, expo, in, out;
};

TEST(StickShaping, InvertDeadZoneAndExpoShapeTheTravel) {
  const ShapeCase cases[] = {
      {true, 0.0f, 0.0f, 0.6f, -0.6f},
      {false, 0.2f, 0.0f, 0.19f, 0.0f},   // inside the dead zone
      {false, 0.2f, 0.0f, -0.2f, 0.0f},   // its edge reads 0 too
      {false, 0.2f, 0.0f, 0.6f, 0.5f},    // the rest of the travel rescaled from 0
      {false, 0.2f, 0.0f, -1.0f, -1.0f},  // and still reaching full
      {false, 0.0f, 1.0f, 0.5f, 0.125f},  // full expo: a cube
      {false, 0.0f, 0.5f, 0.5f, 0.3125f},
      {false, 0.0f, 0.5f, -1.0f, -1.0f},  // expo keeps the ends
      {true, 0.5f, 1.0f, -0.75f, 0.125f},  // all three: inverted, rescaled to 0.5, cubed
  };
  for (const ShapeCase& c : cases) {
    AxisTuning t;
    t.invert = c.invert;
    t.deadZone = c.deadZone;
    t.expo = c.expo;
    EXPECT_NEAR(ShapeStick(c.in, t), c.out, 1e-6f)
        << c.invert << " " << c.deadZone << " " << c.expo << " " << c.in;
  }
  // NaN fails every comparison and would otherwise run through the arithmetic into the controls,
  // so it has to read as a centred stick.
  EXPECT_EQ(ShapeStick(std::numeric_limits<float>::quiet_NaN(), AxisTuning{}), 0.0f);
}

TEST(ControlSettingsStore, AnEmptyStoreGivesTheGamesOwnControls) {
  LoggedStore s;
  const ControlSettings c = ReadControlSettings(s.prefs, s.log);
  for (const AxisTuning& t : c.axes) {
    EXPECT_FALSE(t.invert);
    EXPECT_EQ(t.deadZone, 0.0f);
    EXPECT_EQ(t.expo, 0.0f);
    EXPECT_EQ(t.rate, 1.0f);
    EXPECT_EQ(t.source, StickSource::Auto);
  }
  EXPECT_EQ(c.stickMode, StickMode::ThrottleLeft);
  EXPECT_FALSE(c.springThrottle);
  EXPECT_EQ(c.assist, FlightAssist::SelfLevel);
  EXPECT_TRUE(s.lines.empty());
}

// Each axis gets a different field changed, and the untouched neighbours are checked too, so a key
// written for the wrong axis would show up. Reset must remove the keys and not store default
// values, which is why HasKey is asked.
TEST(ControlSettingsStore, WrittenSettingsReadBackAndResetRestoresTheDefaults) {
  LoggedStore s;
  ControlSettings c;
  c[ControlAxis::Roll].invert = true;
  c[ControlAxis::Pitch].deadZone = 0.15f;
  c[ControlAxis::Yaw].expo = 0.4f;
  c[ControlAxis::Throttle].rate = 2.5f;
  c[ControlAxis::Yaw].source = StickSource::RightTrigger;
  c.stickMode = StickMode::ThrottleRight;
  c.springThrottle = true;
  c.assist = FlightAssist::Acro;
  WriteControlSettings(s.prefs, c);
  EXPECT_EQ(s.prefs.GetInt("ControlInvertRoll"), 1);
  EXPECT_FLOAT_EQ(s.prefs.GetFloat("ControlRateThrottle"), 2.5f);
  const ControlSettings back = ReadControlSettings(s.prefs, s.log);
  EXPECT_TRUE(back[ControlAxis::Roll].invert);
  EXPECT_FALSE(back[ControlAxis::Pitch].invert);
  EXPECT_FLOAT_EQ(back[ControlAxis::Pitch].deadZone, 0.15f);
  EXPECT_FLOAT_EQ(back[ControlAxis::Yaw].expo, 0.4f);
  EXPECT_FLOAT_EQ(back[ControlAxis::Throttle].rate, 2.5f);
  EXPECT_FLOAT_EQ(back[ControlAxis::Roll].rate, 1.0f);
  EXPECT_EQ(back[ControlAxis::Yaw].source, StickSource::RightTrigger);
  EXPECT_EQ(back[ControlAxis::Roll].source, StickSource::Auto);
  EXPECT_EQ(back.stickMode, StickMode::ThrottleRight);
  EXPECT_TRUE(back.springThrottle);
  EXPECT_EQ(back.assist, FlightAssist::Acro);

  ResetControlSettings(s.prefs);
  EXPECT_FALSE(s.prefs.HasKey("ControlInvertRoll"));
  EXPECT_FALSE(s.prefs.HasKey("ControlFlightAssist"));
  EXPECT_FALSE(s.prefs.HasKey("ControlSourceYaw"));
  const ControlSettings reset = ReadControlSettings(s.prefs, s.log);
  EXPECT_FALSE(reset[ControlAxis::Roll].invert);
  EXPECT_EQ(reset[ControlAxis::Throttle].rate, 1.0f);
  EXPECT_EQ(reset.assist, FlightAssist::SelfLevel);
  EXPECT_TRUE(s.lines.empty());
}

// One bad stored value. The double holds both kinds, and `isFloat` picks the setter, since the
// store has separate calls for floats and integers.
struct StoredCase {
  const char* key;
  bool isFloat;
  double stored;
};

TEST(ControlSettingsStore, ValuesOutOfRangeAreClampedWithALineNamingTheKey) {
  const StoredCase cases[] = {
      {"ControlDeadZonePitch", true, 0.99},  {"ControlDeadZoneYaw", true, -3},
      {"ControlExpoRoll", true, 7},          {"ControlRateRoll", true, 0},
      {"ControlRateYaw", true, 1e30},        {"ControlInvertThrottle", false, 5},
      {"ControlStickMode", false, -1},       {"ControlSpringThrottle", false, 2},
      {"ControlFlightAssist", false, 99},    {"ControlSourcePitch", false, 7},
      {"ControlSourceRoll", false, -2},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.key);
    // A new store for each row, so the logged line can only come from this row's key.
    LoggedStore s;
    if (c.isFloat) {
      s.prefs.SetFloat(c.key, static_cast<float>(c.stored));
    } else {
      s.prefs.SetInt(c.key, static_cast<int>(c.stored));
    }
    const ControlSettings r = ReadControlSettings(s.prefs, s.log);
    EXPECT_TRUE(s.Logged(std::string("stored option ") + c.key));
    for (const AxisTuning& t : r.axes) {
      EXPECT_GE(t.deadZone, 0.0f);
      EXPECT_LE(t.deadZone, kDeadZoneMax);
      EXPECT_GE(t.expo, 0.0f);
      EXPECT_LE(t.expo, kExpoMax);
      EXPECT_GE(t.rate, kRateMin);
      EXPECT_LE(t.rate, kRateMax);
      // This is why the largest dead zone has to stay below 1: at exactly 1 there is no travel
      // left to rescale, and a full stick would become 0 / 0.
      EXPECT_TRUE(std::isfinite(ShapeStick(1.0f, t)));
    }
  }
  LoggedStore s;
  s.prefs.SetFloat("ControlDeadZonePitch", 0.99f);
  s.prefs.SetInt("ControlFlightAssist", 99);
  s.prefs.SetInt("ControlSourcePitch", 1000);
  const ControlSettings r = ReadControlSettings(s.prefs, s.log);
  // Values too large end on the last choice and not on the default: source 1000 gives
  // RightTrigger, not Auto, and assist 99 gives Acro, not SelfLevel.
  EXPECT_EQ(r[ControlAxis::Pitch].source, StickSource::RightTrigger);
  EXPECT_EQ(r[ControlAxis::Pitch].deadZone, kDeadZoneMax);
  EXPECT_EQ(r.assist, FlightAssist::Acro);
}

}  // namespace
}  // namespace game
