// Pictures of the main menu and of the flight interface at other window sizes, drawn through the
// game binary: each is the 1280 x 720 picture's interface scaled by the smaller of the two size
// ratios, whole on the screen (the START button at the bottom centre; the clock at the top
// centre, the score at the top left and the pause button at the top right, each at its scaled
// distance from the edge).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace {

using testing_support::Bounds;
using testing_support::Box;
using testing_support::PngPicture;

bool StartPink(std::array<int, 3> c) { return c[0] > 220 && c[1] < 90 && c[2] > 80 && c[2] < 170; }
bool White(std::array<int, 3> c) { return c[0] >= 245 && c[1] >= 245 && c[2] >= 245; }

struct Size {
  int width, height;
};

class ScreenPictures : public testing::TestWithParam<Size> {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("screen-pictures"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  PngPicture Shot(Size size, const std::string& scene, double at) {
    const std::string name = fmt(size) + "-" + std::to_string(shots_++);
    const std::string png = dir_ + "/" + name + ".png", script = dir_ + "/" + name + ".txt";
    testing_support::WriteFile(script, "at " + std::to_string(at) + " screenshot " + png + "\nat " +
                                           std::to_string(at + 0.1) + " quit\n");
    std::vector<std::string> args = {"--headless", "--render", "--size", fmt(size), "--scene", scene,
                                     "--script", script, "--prefs", dir_ + "/prefs.toml", "--seed", "7"};
    if (scene != "Main Menu") args.insert(args.end(), {"--mode", "circuit"});
    const auto r = testing_support::RunUnderXvfb(DRONE_GAME_BINARY, args,
                                                 std::to_string(std::max(size.width, 1280)) + "x" +
                                                     std::to_string(std::max(size.height, 720)) + "x24");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const PngPicture picture = testing_support::LoadPng(png);
    EXPECT_TRUE(picture.pixels) << r.out;
    if (picture.pixels) {
      EXPECT_EQ(picture.width, size.width);
      EXPECT_EQ(picture.height, size.height);
    }
    return picture;
  }
  static std::string fmt(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

  std::string dir_;
  int shots_ = 0;
};

constexpr Size kReference{1280, 720};

double Scale(Size s) {
  return std::min(static_cast<double>(s.width) / kReference.width, static_cast<double>(s.height) / kReference.height);
}

// A scaled length: within 8% and 3 pixels of the reference's length times the scale.
void ExpectScaled(double actual, double reference, double scale, const char* what) {
  EXPECT_NEAR(actual, reference * scale, 0.08 * reference * scale + 3.0) << what;
}

TEST_P(ScreenPictures, TheMainMenusStartButtonIsWholeAtTheBottomCentre) {
  const Size size = GetParam();
  const PngPicture ref = Shot(kReference, "Main Menu", 1.0), pic = Shot(size, "Main Menu", 1.0);
  ASSERT_TRUE(ref.pixels && pic.pixels);
  // START is the only large patch of its pink in the lower half (the subtitle is at the top).
  const auto lower = [](const PngPicture& p) { return Box{0, p.height / 2, p.width - 1, p.height - 1}; };
  const auto a = Bounds(ref, lower(ref), StartPink), b = Bounds(pic, lower(pic), StartPink);
  ASSERT_TRUE(a && b) << "no START button";
  const double s = Scale(size);
  ExpectScaled(b->width(), a->width(), s, "START's width");
  ExpectScaled(b->height(), a->height(), s, "START's height");
  ExpectScaled(pic.height - 1 - b->bottom, ref.height - 1 - a->bottom, s, "START's distance from the bottom");
  EXPECT_NEAR(b->centreX(), 0.5 * (pic.width - 1), 0.01 * pic.width) << "START is centred";
  EXPECT_GT(b->top, pic.height / 2);
}

TEST_P(ScreenPictures, TheFlightInterfaceKeepsItsClockScoreAndPauseButtonAtTheirEdges) {
  const Size size = GetParam();
  const PngPicture ref = Shot(kReference, "Park", 1.5), pic = Shot(size, "Park", 1.5);
  ASSERT_TRUE(ref.pixels && pic.pixels);
  const double s = Scale(size);
  // The HUD's white ink along the top: the clock in the middle fifth, the score's label and
  // digits at the left, the pause and help buttons' glyphs at the right.
  const auto band = [](const PngPicture& p, double from, double to) {
    return Box{static_cast<int>(from * p.width), 0, static_cast<int>(to * p.width) - 1, p.height / 6};
  };
  const auto clockA = Bounds(ref, band(ref, 0.4, 0.6), White), clockB = Bounds(pic, band(pic, 0.4, 0.6), White);
  ASSERT_TRUE(clockA && clockB) << "no clock";
  ExpectScaled(clockB->height(), clockA->height(), s, "the clock's digits");
  ExpectScaled(clockB->top, clockA->top, s, "the clock's distance from the top");
  EXPECT_NEAR(clockB->centreX(), 0.5 * (pic.width - 1), 0.01 * pic.width) << "the clock is centred";

  const auto scoreA = Bounds(ref, band(ref, 0.0, 0.3), White), scoreB = Bounds(pic, band(pic, 0.0, 0.3), White);
  ASSERT_TRUE(scoreA && scoreB) << "no score";
  ExpectScaled(scoreB->left, scoreA->left, s, "the score's distance from the left edge");
  const auto pauseA = Bounds(ref, band(ref, 0.7, 1.0), White), pauseB = Bounds(pic, band(pic, 0.7, 1.0), White);
  ASSERT_TRUE(pauseA && pauseB) << "no buttons";
  ExpectScaled(pic.width - 1 - pauseB->right, ref.width - 1 - pauseA->right, s,
               "the pause button's distance from the right edge");
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenPictures,
                         testing::Values(Size{800, 600}, Size{2560, 1080}, Size{3840, 2160}),
                         [](const testing::TestParamInfo<Size>& c) {
                           return std::to_string(c.param.width) + "x" + std::to_string(c.param.height);
                         });

}  // namespace
