// A picture of the menu's Replays panel drawn through the game binary: a game recorded by the
// runner and an unreadable file copied into the store beside the saved state. The recorded game
// is the first row, selected (its yellow frame) with its light caption; the broken file is the
// second row, in red; nothing is drawn in the rows after them.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace {

using testing_support::Bounds;
using testing_support::Box;

bool Light(std::array<int, 3> c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
bool Red(std::array<int, 3> c) { return c[0] > 200 && c[1] < 120 && c[2] < 110; }
bool Yellow(std::array<int, 3> c) { return c[0] > 220 && c[1] > 170 && c[2] < 100; }

TEST(ReplaysPicture, TheKeptGameAndTheBrokenFileAreTheFirstTwoRows) {
  const std::string dir = testing_support::MakeTempDir("replays-picture");
  const std::filesystem::path circuit = std::filesystem::path(dir) / "replays" / "Park" / "circuit";
  std::filesystem::create_directories(circuit);
  testing_support::WriteFile(dir + "/fly.txt", "at 0.5 key down Space\nat 1 quit\n");
  const auto recorded = testing_support::RunProgram(
      DRONE_GAME_BINARY, {"--headless", "--scene", "Park", "--mode", "circuit", "--seed", "3", "--script",
                          dir + "/fly.txt", "--prefs", dir + "/fly.toml", "--record",
                          (circuit / "game-000001.replay").string()});
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  testing_support::WriteFile((circuit / "game-000002.replay").string(), "not a replay");

  testing_support::WriteFile(dir + "/menu.txt",
                             "at 1 call \"Main Menu Manager\" MainMenuManager.SetReplaysPanel\n"
                             "at 2.5 screenshot " + dir + "/replays.png\nat 2.6 quit\n");
  const auto r = testing_support::RunUnderXvfb(
      DRONE_GAME_BINARY, {"--headless", "--render", "--size", "1280x720", "--scene", "Main Menu", "--script",
                          dir + "/menu.txt", "--prefs", dir + "/prefs.toml", "--seed", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto picture = testing_support::LoadPng(dir + "/replays.png");
  ASSERT_TRUE(picture.pixels);

  // Rows are 50 pixels high every 58, the first from y = 230 on the 1280 x 720 screen.
  const Box frameTop{195, 224, 1085, 234}, row1{200, 236, 1080, 278}, row2{200, 290, 1080, 336},
      row3{200, 348, 1080, 394};
  EXPECT_TRUE(Bounds(picture, frameTop, Yellow)) << "the newest replay is selected";
  EXPECT_TRUE(Bounds(picture, row1, Light));
  EXPECT_FALSE(Bounds(picture, row1, Red));
  const auto broken = Bounds(picture, row2, Red);
  ASSERT_TRUE(broken) << "the unreadable file is listed in red";
  EXPECT_GT(broken->width(), 400) << "with its reason beside it";
  EXPECT_FALSE(Bounds(picture, row3, Light));
  EXPECT_FALSE(Bounds(picture, row3, Red));
  std::filesystem::remove_all(dir);
}

}  // namespace
