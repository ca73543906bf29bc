// Screenshots of the Dev scene through the game binary, its runner and the real renderer: the
// files land in the pictures folder's drone-game folder under the expected names, an earlier
// numbered picture is left alone, the log names each file, and the pictures show the scene:
// the park in colour, and its wireframe twin in the lower-right corner.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PngPicture;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "Screenshot N.png", N in decimal digits without leading zeros, below 9999999.
bool IsRandomScreenshotName(const std::string& name) {
  const std::string head = "Screenshot ", tail = ".png";
  if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 || !name.ends_with(tail)) return false;
  const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
  if (digits.size() > 7 || (digits.size() > 1 && digits[0] == '0')) return false;
  return digits.find_first_not_of("0123456789") == std::string::npos && digits != "9999999";
}

struct Area {
  int left, top, right, bottom;  // inclusive
};

// The share of pixels of `area` within `tolerance` of `colour` on every channel.
double Share(const PngPicture& p, Area a, std::array<int, 3> colour, int tolerance) {
  int near = 0, all = 0;
  for (int y = a.top; y <= a.bottom; ++y) {
    for (int x = a.left; x <= a.right; ++x) {
      const auto c = p.At(x, y);
      ++all;
      if (std::abs(c[0] - colour[0]) <= tolerance && std::abs(c[1] - colour[1]) <= tolerance &&
          std::abs(c[2] - colour[2]) <= tolerance) {
        ++near;
      }
    }
  }
  return all ? static_cast<double>(near) / all : 0.0;
}

// Colours counted coarsely (32 levels a channel): a flat picture has few, a scene many.
std::size_t Colours(const PngPicture& p, Area a) {
  std::set<int> seen;
  for (int y = a.top; y <= a.bottom; y += 2) {
    for (int x = a.left; x <= a.right; x += 2) {
      const auto c = p.At(x, y);
      seen.insert((c[0] / 8) * 1024 + (c[1] / 8) * 32 + c[2] / 8);
    }
  }
  return seen.size();
}

TEST(DevToolsRun, ScreenshotsLandInThePicturesFolderUnderTheirNamesAndShowTheScene) {
  const std::string dir = testing_support::MakeTempDir("devtools-run");
  const fs::path folder = fs::path(dir) / "pictures" / "drone-game";
  // An earlier numbered picture: the next ones must go round it.
  testing_support::WriteFile((folder / "screenshot1.png").string(), "an earlier picture");
  testing_support::WriteFile(dir + "/script.txt",
                             "at 0.5 key down F9\n"
                             "at 0.55 key up F9\n"
                             "at 0.6 key down 1\n"
                             "at 0.65 key up 1\n"
                             "at 0.7 key down F9\n"
                             "at 0.75 key up F9\n"
                             "at 0.9 quit\n");
  const auto r = testing_support::RunUnderXvfb(
      DRONE_GAME_BINARY,
      {"--headless", "--render", "--scene", "Dev", "--script", dir + "/script.txt", "--prefs", dir + "/prefs.toml",
       "--seed", "7"},
      "1280x720x24", {"XDG_PICTURES_DIR=" + dir + "/pictures"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;

  EXPECT_EQ(ReadAll(folder / "screenshot1.png"), "an earlier picture");
  std::vector<std::string> random;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Screenshot ", 0) == 0) random.push_back(name);
  }
  ASSERT_EQ(random.size(), 1u);
  EXPECT_TRUE(IsRandomScreenshotName(random[0])) << random[0];

  for (const std::string& name : {std::string("screenshot2.png"), std::string("screenshot3.png"), random[0]}) {
    const fs::path file = folder / name;
    EXPECT_NE(r.out.find("log screen captured to " + file.string()), std::string::npos) << name << "\n" << r.out;
    EXPECT_NE(r.out.find("log screenshot " + file.string() + "\n"), std::string::npos) << name;
    const PngPicture p = testing_support::LoadPng(file.string());
    ASSERT_TRUE(p.pixels) << name;
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);

    // The park, in colour: many colours over the upper left, and no inset background there.
    const Area main{40, 80, 760, 420};
    EXPECT_GT(Colours(p, main), 40u) << name;
    EXPECT_LT(Share(p, main, {18, 23, 33}, 10), 0.01) << name;
    // The wireframe inset (x 66% to 97%, y 5% to 36% from the bottom): mostly its dark ground,
    // crossed by the scene's edges.
    const Area inset{866, 475, 1222, 670};
    const double ground = Share(p, inset, {18, 23, 33}, 10);
    EXPECT_GT(ground, 0.25) << name;
    EXPECT_LT(ground, 0.97) << name << ": no edges drawn";
  }
  EXPECT_FALSE(fs::exists(folder / "screenshot4.png"));
  fs::remove_all(dir);
}

}  // namespace
