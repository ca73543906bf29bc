// The two flight assists flown through the real runner on the flight field: self-levelling
// (attitude clamped, eased back to level) and acro (the sticks and keys command rotation rates,
// nothing clamps or levels), with the pilot's rates and stick mode taken from the saved options.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/flight/FlightRunSupport.h"

namespace {

using flight_run::FlyOnField;
using flight_run::State;

// A signed angle in (-180, 180] from the runner's [0, 360).
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

class FlightAssistRun : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("assist"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // `prefs`: "KEY int|float VALUE" lines stored before the drone reads its controls.
  std::vector<State> Fly(const std::vector<std::string>& prefs, const std::string& script) {
    std::string text;
    for (const std::string& p : prefs) text += "at 0 pref set " + p + "\n";
    text += "at 0 call Drone DroneController.SetUpControls\n" + script;
    std::filesystem::remove(dir_ + "/prefs.toml");  // each flight starts from the defaults
    return FlyOnField(dir_, text);
  }

  std::string dir_;
};

// Climb for two seconds, then hold W for 1.5 s (75 deg/s of the model's pitch rate: 112.5 deg)
// and let go for a second.
constexpr const char* kPitchHold =
    "at 0.5 key down Space\nat 2.5 key up Space\nat 2.5 print Drone\n"
    "at 2.5 key down W\nat 4 print Drone\nat 4 key up W\nat 5 print Drone\n";

TEST_F(FlightAssistRun, SelfLevellingClampsThePitchAndEasesBackWhileAcroKeepsIt) {
  struct Case {
    const char* assist;
    float pitchHeld;      // after the hold, signed degrees
    float pitchLetGoMax;  // a second after letting go, at most
    float pitchLetGoMin;  // and at least
  };
  const Case cases[] = {
      {"0", 60.0f, 50.0f, 0.0f},       // clamped at 60, then eased towards level
      {"1", 112.5f, 113.0f, 112.0f},   // past the vertical and held there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assist);
    const auto s = Fly({std::string("ControlFlightAssist int ") + c.assist}, kPitchHold);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_NEAR(std::fabs(Signed(s[0].euler[0])), 0.0f, 0.5f) << "level before";
    // Past 90 degrees the runner reads the same attitude as pitch 180 - x with heading and roll
    // turned half round; the up axis tells them apart.
    const float held = s[1].UpY() < 0.0f ? 180.0f - Signed(s[1].euler[0]) : Signed(s[1].euler[0]);
    EXPECT_NEAR(held, c.pitchHeld, 1.6f);
    const float after = s[2].UpY() < 0.0f ? 180.0f - Signed(s[2].euler[0]) : Signed(s[2].euler[0]);
    EXPECT_LE(after, c.pitchLetGoMax);
    EXPECT_GE(after, c.pitchLetGoMin);
  }
}

TEST_F(FlightAssistRun, RatesScaleTheTurnInBothAssists) {
  // Rate 0.5 on pitch: 37.5 deg/s, so half a second of W gives about 19 degrees in either
  // assist (well inside the clamp).
  for (const char* assist : {"0", "1"}) {
    SCOPED_TRACE(assist);
    const auto s = Fly({std::string("ControlFlightAssist int ") + assist, "ControlRatePitch float 0.5"},
                       "at 0.5 key down Space\nat 2.5 key up Space\nat 2.5 key down W\n"
                       "at 3 print Drone\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(Signed(s[0].euler[0]), 18.75f, 1.0f);
  }
}

// Samples the attitude every 0.1 s while a key is held for `holdSeconds`.
std::string HoldAndSample(const char* key, float holdSeconds) {
  std::string script = "at 0.5 key down Space\nat 3.5 key up Space\n";
  script += "at 3.5 key down " + std::string(key) + "\n";
  const int samples = static_cast<int>(std::lround(holdSeconds * 10.0f));
  for (int i = 1; i <= samples; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "at %.2f print Drone\n", 3.5 + 0.1 * i);
    script += line;
  }
  char up[64];
  std::snprintf(up, sizeof up, "at %.2f key up %s\n", 3.5 + holdSeconds, key);
  return script + up;
}

TEST_F(FlightAssistRun, AcroFlipsAndRollsAllTheWayRound) {
  struct Case {
    const char* key;
    const char* rate;  // 4 x 75 deg/s pitch, 6 x 50 deg/s roll: 300 deg/s, a turn in 1.2 s
  };
  const Case cases[] = {{"W", "ControlRatePitch float 4"}, {"Q", "ControlRateRoll float 6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto acro = Fly({"ControlFlightAssist int 1", c.rate}, HoldAndSample(c.key, 1.2f));
    ASSERT_EQ(acro.size(), 12u);
    float lowest = 1.0f;
    for (const State& s : acro) lowest = std::min(lowest, s.UpY());
    EXPECT_LT(lowest, -0.95f) << "upside down half way";
    EXPECT_GT(acro.back().UpY(), 0.97f) << "right way up after the whole turn";
    EXPECT_LT(acro[2].UpY(), 0.6f) << "already past the self-levelling limits after 0.3 s";

    // The same input with self-levelling never tips past its limits.
    const auto level = Fly({c.rate}, HoldAndSample(c.key, 1.2f));
    ASSERT_EQ(level.size(), 12u);
    for (const State& s : level) EXPECT_GT(s.UpY(), 0.49f);
  }
}

TEST_F(FlightAssistRun, ThrottleOnTheRightStickClimbsFromTheRightAndPitchesFromTheLeft) {
  const auto s = Fly({"ControlStickMode int 1"},
                     "at 0.5 axis RightVertical 1\nat 1.5 print Drone\n"
                     "at 1.5 axis Vertical 0.5\nat 2 print Drone\n");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_GT(s[0].vel[1], 3.0f) << "the right stick lifts";
  EXPECT_NEAR(Signed(s[0].euler[0]), 0.0f, 0.5f) << "and does not pitch";
  // The left stick's 0.5 is 0.375 of the pitch rate: about 14 degrees in half a second.
  EXPECT_NEAR(Signed(s[1].euler[0]), 14.06f, 1.0f);
}

TEST_F(FlightAssistRun, AThrottleReadFromTheRightTriggerClimbsFromItAndNoLongerFromTheLeftStick) {
  // 6: the right trigger.
  const auto s = Fly({"ControlSourceThrottle int 6"},
                     "at 0.5 axis Vertical 1\nat 1.5 print Drone\nat 1.5 axis Vertical 0\n"
                     "at 1.5 axis \"Right Trigger\" 1\nat 2.5 print Drone\n");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_LT(s[0].vel[1], 0.5f) << "the left stick's travel is no longer the throttle";
  EXPECT_GT(s[1].vel[1], 3.0f) << "the trigger lifts";
  EXPECT_GT(s[1].pos[1], s[0].pos[1]);
}

TEST_F(FlightAssistRun, ASpringCentredThrottleHoldsHeightAtTheCentre) {
  const char* script =
      "at 0.5 key down Space\nat 1 key up Space\nat 4.5 print Drone\nat 6.5 print Drone\n";
  const auto spring = Fly({"ControlSpringThrottle int 1"}, script);
  ASSERT_EQ(spring.size(), 2u);
  EXPECT_GT(spring[0].pos[1], 3.0f);
  EXPECT_NEAR(spring[1].pos[1], spring[0].pos[1], 1.5f) << "the centre holds";
  EXPECT_NEAR(spring[1].vel[1], 0.0f, 0.5f);
  // The game's own throttle lets the drone fall back to the ground once the key is up.
  const auto own = Fly({}, script);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_LT(own[0].pos[1], 1.0f);
  EXPECT_LT(own[1].pos[1], 1.0f);
}

TEST_F(FlightAssistRun, AReboundPadThrustButtonClimbsAndTheOldOneNoLonger) {
  const char* script =
      "at 0.5 key down JoystickButton0\nat 1.5 print Drone\nat 1.5 key up JoystickButton0\n"
      "at 3 key down JoystickButton4\nat 4 print Drone\n";
  const auto own = Fly({}, script);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_GT(own[0].pos[1], 3.0f) << "A lifts as the game ships";
  const auto rebound = Fly({"CustomKeyPadThrustUp int 1", "KeyPadThrustUp int 334"}, script);
  ASSERT_EQ(rebound.size(), 2u);
  EXPECT_LT(rebound[0].pos[1], 0.5f) << "A no longer lifts";
  EXPECT_GT(rebound[1].pos[1], 3.0f) << "the left shoulder does";
}

}  // namespace
