/*
 * Checks the way from raw controller events to game input. Buttons are translated to key codes one
 * by one. Stick and trigger positions are collected per pad in GamepadAxes, passed through a dead
 * zone and read as named axes, or published into Input, where they show up once a frame has begun.
 */
#include "engine/app/GamepadInput.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

TEST(Gamepad, ButtonsBecomeJoystickButtonKeysInTheUsualLayout) {
  const std::pair<PadButton, int> table[] = {
      {PadButton::A, 0},         {PadButton::B, 1},          {PadButton::X, 2},
      {PadButton::Y, 3},         {PadButton::LeftShoulder, 4}, {PadButton::RightShoulder, 5},
      {PadButton::Back, 6},      {PadButton::Start, 7},      {PadButton::LeftStick, 8},
      {PadButton::RightStick, 9}, {PadButton::Guide, 10},    {PadButton::DpadUp, 11},
      {PadButton::DpadDown, 12}, {PadButton::DpadLeft, 13},  {PadButton::DpadRight, 14},
  };
  for (const auto& [button, number] : table) {
    // Button keys follow each other from 330, so A is 330 and DpadRight is 344.
    EXPECT_EQ(KeyForPadButton(static_cast<int>(button)), 330 + number) << number;
  }
  EXPECT_EQ(KeyForPadButton(99), Key::None);
  EXPECT_EQ(KeyForPadButton(-1), Key::None);
}

TEST(Gamepad, RadialDeadZoneIgnoresSmallDeflectionsAndKeepsDirection) {
  EXPECT_EQ(RadialDeadZone({0.1f, 0.1f}, 0.2f), Vec2(0.0f));
  // Just outside along a diagonal: the direction stays, the length starts near 0.
  const Vec2 small = RadialDeadZone({0.15f, 0.15f}, 0.2f);
  // The length is about 0.212, only 0.012 beyond the dead zone. Rescaled over the remaining 0.8
  // that is about 0.015, shared equally by x and y.
  EXPECT_NEAR(small.x, small.y, 1e-6f);
  EXPECT_GT(small.x, 0.0f);
  EXPECT_LT(glm::length(small), 0.02f);
  // Full deflection stays full, and halfway out of the dead zone reads half.
  EXPECT_NEAR(RadialDeadZone({1.0f, 0.0f}, 0.2f).x, 1.0f, 1e-6f);
  // (0.6 - 0.2) / (1 - 0.2) = 0.5, with the sign kept.
  EXPECT_NEAR(RadialDeadZone({0.0f, -0.6f}, 0.2f).y, -0.5f, 1e-6f);
  // Corners of a square stick never read beyond the unit circle.
  EXPECT_LE(glm::length(RadialDeadZone({1.0f, 1.0f}, 0.2f)), 1.0f + 1e-6f);
}

TEST(Gamepad, SticksAndTriggersFeedTheNamedAxesWithUpPositive) {
  GamepadAxes axes(0.2f, 0.05f);
  axes.SetAxis(7, static_cast<int>(PadAxis::LeftX), 32767);
  axes.SetAxis(7, static_cast<int>(PadAxis::LeftY), -32768);  // SDL: stick pushed up
  axes.SetAxis(7, static_cast<int>(PadAxis::RightX), -16384);
  axes.SetAxis(7, static_cast<int>(PadAxis::TriggerRight), 32767);
  // Left and up are both at full deflection, a corner of the square; pulled back to length 1, each
  // part is the square root of 0.5, about 0.707.
  const float diagonal = std::sqrt(0.5f);
  EXPECT_NEAR(axes.Value("Horizontal"), diagonal, 1e-3f);
  EXPECT_NEAR(axes.Value("Vertical"), diagonal, 1e-3f);
  // -16384 is half deflection: (0.5 - 0.2) / 0.8 gives about -0.375.
  EXPECT_LT(axes.Value("RightHorizontal"), -0.3f);
  EXPECT_NEAR(axes.Value("Right Trigger"), 1.0f, 1e-6f);
  EXPECT_EQ(axes.Value("Left Trigger"), 0.0f);

  Input input;
  // The axes are defined before Publish so that Input knows the names the values arrive under.
  for (const char* name : {"Horizontal", "Vertical", "RightHorizontal", "RightVertical",
                           "Right Trigger", "Left Trigger"}) {
    AxisDefinition d;
    d.name = name;
    input.axes().Define(d);
  }
  axes.Publish(input);
  input.BeginFrame(0.016f);
  EXPECT_NEAR(input.GetAxisRaw("Vertical"), diagonal, 1e-3f);
  EXPECT_NEAR(input.GetAxis("Right Trigger"), 1.0f, 1e-6f) << "analog values are not smoothed";
}

TEST(Gamepad, WithTwoPadsEachAxisFollowsTheOnePushingFurthest) {
  GamepadAxes axes(0.0f, 0.0f);
  axes.SetAxis(1, static_cast<int>(PadAxis::LeftX), 8000);
  axes.SetAxis(2, static_cast<int>(PadAxis::LeftX), -20000);
  // -20000 is about -0.61 and 8000 about 0.24. The larger size wins whatever its sign, and the two
  // are not added up.
  EXPECT_LT(axes.Value("Horizontal"), -0.5f);
  axes.Remove(2);
  EXPECT_GT(axes.Value("Horizontal"), 0.2f) << "an unplugged pad stops counting";
  axes.Remove(1);
  EXPECT_EQ(axes.Value("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace engine
