// A picture of the options' sticks panel with the right stick held by the runner: the grey dot
// sits where the device's value puts it in the stick's box, the pink dot where the stored dead
// zone and expo put it, and the right trigger's bar fills to its value.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace {

using testing_support::Bounds;
using testing_support::Box;
using testing_support::PngPicture;

// The panel's colours: the box's cross lines, the device dot, the shaped dot and the bar fill.
bool CrossLine(std::array<int, 3> c) {
  return std::abs(c[0] - 77) < 12 && std::abs(c[1] - 92) < 12 && std::abs(c[2] - 128) < 12;
}
bool DeviceGrey(std::array<int, 3> c) { return c[0] > 140 && c[0] < 205 && c[1] > 155 && c[1] < 220 && c[2] > 185 && c[2] < 235; }
bool ShapedPink(std::array<int, 3> c) { return c[0] > 220 && c[1] < 90 && c[2] > 100 && c[2] < 200; }

TEST(SticksPicture, TheHeldRightStickShowsWhereTheDeviceAndTheDroneEachPutIt) {
  const std::string dir = testing_support::MakeTempDir("sticks-picture");
  const std::string png = dir + "/sticks.png", script = dir + "/sticks.txt";
  // Roll has a 0.5 dead zone and pitch full expo: 0.75 across reads 0.5, 0.8 along 0.512.
  testing_support::WriteFile(script,
                             "at 0 pref set ControlDeadZoneRoll float 0.5\n"
                             "at 0 pref set ControlExpoPitch float 1\n"
                             "at 0.5 call \"Main Menu Manager\" MainMenuManager.SetSticksPanel\n"
                             "at 1 axis RightHorizontal 0.75\nat 1 axis RightVertical 0.8\n"
                             "at 1 axis \"Right Trigger\" 0.5\n"
                             "at 2.5 screenshot " + png + "\nat 2.7 quit\n");
  const auto r = testing_support::RunUnderXvfb(
      DRONE_GAME_BINARY, {"--headless", "--render", "--scene", "Main Menu", "--script", script, "--prefs",
                          dir + "/prefs.toml", "--seed", "3"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const PngPicture p = testing_support::LoadPng(png);
  ASSERT_TRUE(p.pixels) << r.out;
  ASSERT_EQ(p.width, 1280);

  // The right stick's box: the second box from the left, above the numbers.
  const Box area{330, 150, 640, 370};
  const auto box = Bounds(p, area, CrossLine);
  ASSERT_TRUE(box) << "no right stick box";
  EXPECT_NEAR(box->width(), 196, 4) << "the cross spans the box";
  const auto grey = Bounds(p, area, DeviceGrey);
  const auto pink = Bounds(p, area, ShapedPink);
  ASSERT_TRUE(grey && pink) << "both dots drawn";
  constexpr double kTravel = 86.0;  // the panel's stickTravel at 1280 x 720
  EXPECT_NEAR(grey->centreX() - box->centreX(), 0.75 * kTravel, 3.0);
  EXPECT_NEAR(box->centreY() - grey->centreY(), 0.8 * kTravel, 3.0);
  EXPECT_NEAR(pink->centreX() - box->centreX(), 0.5 * kTravel, 3.0);
  EXPECT_NEAR(box->centreY() - pink->centreY(), 0.512 * kTravel, 3.0);
  // The left stick is untouched: its pink dot covers the centre of its box.
  const Box leftArea{60, 150, 329, 370};
  const auto leftBox = Bounds(p, leftArea, CrossLine), leftPink = Bounds(p, leftArea, ShapedPink);
  ASSERT_TRUE(leftBox && leftPink);
  EXPECT_NEAR(leftPink->centreX(), leftBox->centreX(), 2.0);
  EXPECT_NEAR(leftPink->centreY(), leftBox->centreY(), 2.0);

  // The right trigger's bar, below the boxes: half of its 300 pixels filled.
  const auto fill = Bounds(p, Box{150, 500, 640, 535}, ShapedPink);
  ASSERT_TRUE(fill) << "no trigger fill";
  EXPECT_NEAR(fill->width(), 150, 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
