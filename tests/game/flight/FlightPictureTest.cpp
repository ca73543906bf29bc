// Park seen through both flight cameras, drawn by the runner under its own Xvfb: the chase view
// shows the drone in the middle of the picture, the first-person view shows the level from the
// drone's nose.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "tests/support/RunProgram.h"

namespace {

using testing_support::RunProgram;

struct Picture {
  int width = 0, height = 0;
  std::shared_ptr<unsigned char> pixels;
  std::array<int, 3> At(int x, int y) const {
    const unsigned char* p = pixels.get() + (static_cast<std::size_t>(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
  }
};

Picture Load(const std::string& file) {
  Picture picture;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3);
  if (data) picture.pixels.reset(data, stbi_image_free);
  return picture;
}

// Pixels within `box` of the centre whose colour is near `colour`.
int CountNear(const Picture& p, std::array<int, 3> colour, int tolerance, int box) {
  int count = 0;
  for (int y = p.height / 2 - box; y < p.height / 2 + box; ++y) {
    for (int x = p.width / 2 - box; x < p.width / 2 + box; ++x) {
      const auto c = p.At(x, y);
      if (std::abs(c[0] - colour[0]) <= tolerance && std::abs(c[1] - colour[1]) <= tolerance &&
          std::abs(c[2] - colour[2]) <= tolerance) {
        ++count;
      }
    }
  }
  return count;
}

TEST(ParkPictures, TheChaseCameraShowsTheDroneAndTheFirstPersonCameraTheLevel) {
  const std::string dir = testing_support::MakeTempDir("park-pictures");
  std::ifstream in(std::string(DRONE_GAME_FIXTURES_DIR) + "/scripts/park-pictures.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  for (std::size_t at; (at = script.find("@DIR@")) != std::string::npos;) script.replace(at, 5, dir);
  testing_support::WriteFile(dir + "/script.txt", script);

  auto r = RunProgram("/usr/bin/xvfb-run", {"-a", "-s", "-screen 0 1280x720x24", DRONE_GAME_BINARY, "--headless",
                                            "--render", "--scene", "Park", "--script", dir + "/script.txt",
                                            "--prefs", dir + "/prefs.toml", "--seed", "3", "--stats"});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const Picture chase = Load(dir + "/park-chase.png");
  const Picture fpv = Load(dir + "/park-fpv.png");
  ASSERT_TRUE(chase.pixels && fpv.pixels) << r.out;
  ASSERT_EQ(chase.width, 1280);
  // The Micro CX's yellow canopy sits in the middle of the chase view, and nowhere near the
  // middle of the first-person one (the camera rides at its nose).
  const std::array<int, 3> canopy = {255, 198, 30};
  EXPECT_GT(CountNear(chase, canopy, 60, 60), 30);
  EXPECT_EQ(CountNear(fpv, canopy, 60, 60), 0);
  // Both look out over the level under a sky: the top rows are light and bluish.
  for (const Picture* p : {&chase, &fpv}) {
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
