// Pictures of the height map through the game binary under Xvfb: the default grid on its own
// (hills with smooth shading under the sky), the Forest's far hill range as the one difference
// made by switching it off, and the Forest still within its drawing budget with the range in it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace {

using testing_support::LoadPng;
using testing_support::PngPicture;
using testing_support::ProgramResult;
using testing_support::RunProgram;

class HeightMapPicture : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("heightmap"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  ProgramResult Render(const std::string& scene, const std::string& script, std::vector<std::string> extra = {}) {
    testing_support::WriteFile(dir_ + "/script.txt", script);
    std::vector<std::string> args = {"--headless",
                                     "--render", "--scene", scene, "--script", dir_ + "/script.txt",
                                     "--prefs", dir_ + "/prefs.toml", "--seed", "7"};
    args.insert(args.end(), extra.begin(), extra.end());
    return testing_support::RunUnderXvfb(DRONE_GAME_BINARY, args);
  }
  std::string Shot(const std::string& name) const { return dir_ + "/" + name + ".png"; }

  std::string dir_;
};

// The fog and sky colour the Forest and the preview share.
bool IsSky(std::array<int, 3> c) {
  return std::abs(c[0] - 168) < 14 && std::abs(c[1] - 194) < 14 && std::abs(c[2] - 191) < 14;
}
// The hill material, lit and shaded: a dark blue-green.
bool IsHill(std::array<int, 3> c) { return c[1] > c[0] + 12 && c[1] < 160 && c[2] < c[1] + 10 && !IsSky(c); }

// A number from the `stats` line, such as "triangles_max".
long Stat(const ProgramResult& r, const std::string& key) {
  const auto lines = r.Lines("stats ");
  if (lines.empty()) return -1;
  const auto at = lines.back().find(key + "=");
  return at == std::string::npos ? -1 : std::strtol(lines.back().c_str() + at + key.size() + 1, nullptr, 10);
}

TEST_F(HeightMapPicture, TheDefaultGridShowsSmoothlyShadedHillsUnderTheSky) {
  auto r = Render("HeightMapPreview", "at 0.3 screenshot " + Shot("preview") + "\nat 0.4 quit\n", {"--stats"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Stat(r, "triangles_max"), 79202) << "the whole default grid in one draw";
  const PngPicture picture = LoadPng(Shot("preview"));
  ASSERT_TRUE(picture.pixels) << r.out;
  ASSERT_EQ(picture.width, 1280);

  int hill = 0, skyAtTop = 0;
  std::set<int> shades;
  std::vector<int> skyline(static_cast<std::size_t>(picture.width), picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const auto c = picture.At(x, y);
      if (y < 100 && IsSky(c)) ++skyAtTop;
      if (!IsHill(c)) continue;
      ++hill;
      shades.insert(c[0] << 16 | c[1] << 8 | c[2]);
      skyline[static_cast<std::size_t>(x)] = std::min(skyline[static_cast<std::size_t>(x)], y);
    }
  }
  const int pixels = picture.width * picture.height;
  EXPECT_GT(hill, pixels / 5) << "the grid fills the middle of the view";
  EXPECT_GT(skyAtTop, 100 * picture.width * 9 / 10) << "open sky above it";
  // Smooth normals over the slopes: a wide run of shades, not a handful of flat facets.
  EXPECT_GT(shades.size(), 400u);
  // A hilly outline: the highest hill pixel rises and falls across the middle of the picture.
  const auto middle = skyline.begin() + 400;
  const auto [low, high] = std::minmax_element(middle, middle + 480);
  EXPECT_GT(*high - *low, 30) << "peaks and saddles along the skyline";
}

TEST_F(HeightMapPicture, TheForestsFarHillRangeRisesOverTheNorthernRidge) {
  std::ostringstream script;
  script << "at 0.2 set Camera active 0\nat 0.2 set \"Hills Camera\" active 1\n"
         << "at 0.5 screenshot " << Shot("with") << "\n"
         << "at 0.6 set \"Hill Range\" active 0\n"
         << "at 0.8 screenshot " << Shot("without") << "\nat 0.9 quit\n";
  auto r = Render("ForestPreview", script.str());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const PngPicture with = LoadPng(Shot("with")), without = LoadPng(Shot("without"));
  ASSERT_TRUE(with.pixels && without.pixels) << r.out;

  int changed = 0, changedLow = 0, darker = 0;
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      const auto a = with.At(x, y), b = without.At(x, y);
      const int difference = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
      if (difference < 9) continue;
      ++changed;
      changedLow += y > with.height / 2;
      // Where the range shows it is a deeper green than the fogged sky it hides.
      darker += a[0] + a[1] + a[2] < b[0] + b[1] + b[2] && a[1] >= a[0];
    }
  }
  EXPECT_GT(changed, 4000) << "the hills show above the ridge";
  EXPECT_LT(changedLow, changed / 50) << "only the far skyline changes, nothing in the valley";
  EXPECT_GT(darker, changed * 9 / 10);
}

TEST_F(HeightMapPicture, TheForestWithItsHillRangeKeepsToItsDrawingBudget) {
  // From the drone's start, climbing and looking north towards the range, then round the level.
  const std::string script =
      "at 0.3 key down Space\nat 1.5 key up Space\nat 1.6 key down A\nat 4.0 key up A\n"
      "at 4.1 screenshot " + Shot("drone") + "\nat 4.2 quit\n";
  auto r = Render("Forest", script, {"--mode", "free", "--stats"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.Lines("log "), testing::Not(testing::Contains(testing::HasSubstr("RandomHeightMap"))));
  const long triangles = Stat(r, "triangles_max"), draws = Stat(r, "draw_calls_max");
  EXPECT_GT(triangles, 6162) << "the range is drawn";
  EXPECT_LE(triangles, 20000);
  EXPECT_GT(draws, 0);
  EXPECT_LE(draws, 250);
  EXPECT_TRUE(LoadPng(Shot("drone")).pixels) << r.out;
}

}  // namespace
