// Park seen through both flight cameras, drawn by the runner under its own Xvfb: the chase view
// shows the drone in the middle of the picture, the first-person view shows the level from the
// drone's nose.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace {

using testing_support::LoadPng;
using testing_support::PngPicture;
using testing_support::RunProgram;

TEST(ParkPictures, TheChaseCameraShowsTheDroneAndTheFirstPersonCameraTheLevel) {
  const std::string dir = testing_support::MakeTempDir("park-pictures");
  std::ifstream in(std::string(DRONE_GAME_FIXTURES_DIR) + "/scripts/park-pictures.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  for (std::size_t at; (at = script.find("@DIR@")) != std::string::npos;) script.replace(at, 5, dir);
  testing_support::WriteFile(dir + "/script.txt", script);

  auto r = testing_support::RunUnderXvfb(DRONE_GAME_BINARY, {"--headless",
                                            "--render", "--scene", "Park", "--script", dir + "/script.txt",
                                            "--prefs", dir + "/prefs.toml", "--seed", "3", "--stats"});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const PngPicture chase = LoadPng(dir + "/park-chase.png");
  const PngPicture fpv = LoadPng(dir + "/park-fpv.png");
  ASSERT_TRUE(chase.pixels && fpv.pixels) << r.out;
  ASSERT_EQ(chase.width, 1280);
  // The Micro CX's yellow canopy sits in the middle of the chase view, and nowhere near the
  // middle of the first-person one (the camera rides at its nose).
  const std::array<int, 3> canopy = {255, 198, 30};
  EXPECT_GT(chase.CountNearCentre(canopy, 60, 60), 30);
  EXPECT_EQ(fpv.CountNearCentre(canopy, 60, 60), 0);
  // Both look out over the level under a sky: the top rows are light and bluish.
  for (const PngPicture* p : {&chase, &fpv}) {
    const auto sky = p->At(640, 150);
    EXPECT_GT(sky[2], sky[0]) << "bluish";
    EXPECT_GT(sky[2], 150);
  }
  // The level is far from blank: many distinct colours below the horizon.
  std::set<int> colours;
  for (int y = 400; y < 700; y += 7) {
    for (int x = 0; x < 1280; x += 11) {
      const auto c = fpv.At(x, y);
      colours.insert((c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16));
    }
  }
  EXPECT_GT(colours.size(), 20u);
  std::filesystem::remove_all(dir);
}

}  // namespace
