// The splash through the game binary: the program starts there without --scene and hands over
// to "Main Menu" when its animation has played; and pictures of the splash and of the options
// panel rendered under Xvfb, judged by what their pixels hold.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::ProgramResult;
using testing_support::RunProgram;

// Runs the built game as a child process and judges it from outside, by its exit code, its printed
// lines and its screenshots. Each test writes a timed command script into its own temporary
// directory, starts the program with it and then reads the results. The picture tests go through
// Render, which needs a virtual display, while the others run without one. Pixels are counted by
// colour range and compared with minimum counts rather than with a stored picture, so small
// drawing changes do not fail them.
class SplashRun : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("splash"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  ProgramResult Render(const std::string& scene, const std::string& script) {
    testing_support::WriteFile(dir_ + "/script.txt", script);
    // The preference file does not exist yet in the fresh directory, so the picture shows default
    // settings, and the fixed seed keeps runs alike.
    return testing_support::RunUnderXvfb(DRONE_GAME_BINARY, {"--headless",
                                            "--render", "--scene", scene, "--script", dir_ + "/script.txt",
                                            "--prefs", dir_ + "/prefs.toml", "--seed", "7"});
  }
  std::string dir_;
};

TEST_F(SplashRun, TheProgramStartsAtTheSplashAndMovesOnToTheMenu) {
  // A stand-in menu scene of our own, found before the game's content.
  std::filesystem::create_directories(dir_ + "/content/scenes");
  // The marker's name occurs in no splash object the script asks for, so its line in the output
  // shows that this scene was loaded.
  testing_support::WriteFile(dir_ + "/content/scenes/Main Menu.toml", "[[object]]\nname = \"Menu Marker\"\n");
  testing_support::WriteFile(dir_ + "/script.txt",
                             "at 0.5 print Splash\nat 2 print \"Splash Title\" Text.colour\n"
                             "at 5 print \"Menu Marker\"\nat 5 quit\n");
  // No --scene is passed, since the program's own choice of first scene is what is being tested.
  auto r = RunProgram(DRONE_GAME_BINARY, {"--headless", "--content", dir_ + "/content", "--script",
                                          dir_ + "/script.txt", "--prefs", dir_ + "/prefs.toml"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  // ElementsAre wants exactly these two lines in this order: the splash at 0.5, then the menu's
  // marker at 5.
  EXPECT_THAT(r.Lines("object "), ElementsAre(HasSubstr("object Splash active=1"),
                                              HasSubstr("object Menu Marker active=1")));
  EXPECT_THAT(r.Lines("field "), ElementsAre("field Splash Title Text.colour = (1,1,1,1)"))
      << "the title has faded in";
  // The missing first letter lets the search match both "Error" and "error".
  EXPECT_THAT(r.Lines("log "), testing::Not(testing::Contains(HasSubstr("rror"))));
}

TEST_F(SplashRun, EscapeOnTheSplashEndsTheProgram) {
  // The script has no quit, so only Escape can end the run early. Had the program lived on to 3,
  // the print would have left an object line.
  testing_support::WriteFile(dir_ + "/script.txt", "at 1 key down Escape\nat 3 print Splash\n");
  auto r = RunProgram(DRONE_GAME_BINARY, {"--headless", "--scene", "Splash", "--script", dir_ + "/script.txt",
                                          "--prefs", dir_ + "/prefs.toml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.Lines("object "), testing::IsEmpty()) << "ended before the later command";
}

TEST_F(SplashRun, APictureOfTheSplashShowsTheTitleTheAccentAndTheDrone) {
  const std::string shot = dir_ + "/splash.png";
  // The shot is taken after 2, by when the title has fully faded in, and the quit comes later so
  // that the picture is written first.
  auto r = Render("Splash", "at 2.2 screenshot " + shot + "\nat 2.3 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto picture = testing_support::LoadPng(shot);
  ASSERT_TRUE(picture.pixels) << r.out;
  // The left and right halves below are split at x = 640, which holds only for this width.
  ASSERT_EQ(picture.width, 1280);
  int title = 0, accent = 0, drone = 0;
  std::set<int> colours;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const auto c = picture.At(x, y);
      if (x < 640 && c[0] > 235 && c[1] > 235 && c[2] > 235) ++title;
      // A strong red with some blue and little green: (230, 60, 150) counts, as 230 - 150 = 80 is
      // over 50.
      if (c[0] > 200 && c[1] < 110 && c[2] > 110 && c[0] - c[2] > 50) ++accent;
      // The HX4's orange shell, right of the title.
      if (x > 640 && c[0] > 150 && c[0] > c[1] + 40 && c[1] > c[2] + 10) ++drone;
      // Samples one pixel in 25 and cuts each channel to 16 levels, so slight shading does not
      // count as a new colour. For example (200, 100, 50) becomes 12, 6, 3, packed as 0xC63.
      if (x % 5 == 0 && y % 5 == 0) colours.insert((c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16));
    }
  }
  EXPECT_GT(title, 4000) << "the title in large white letters";
  EXPECT_GT(accent, 2000) << "the accent rule under it";
  EXPECT_GT(drone, 800) << "the drone beside it";
  EXPECT_GT(colours.size(), 40u) << "a picture, not a flat screen";
}

TEST_F(SplashRun, APictureOfTheOptionsShowsTheCardItsControlsAndTheSelection) {
  const std::string shot = dir_ + "/options.png";
  auto r = Render("OptionsPreview", "at 1.5 screenshot " + shot + "\nat 1.6 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto picture = testing_support::LoadPng(shot);
  ASSERT_TRUE(picture.pixels) << r.out;
  int card = 0, text = 0, accent = 0, frame = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const auto c = picture.At(x, y);
      // Keeps the dark and white counts to the middle of the screen, 619 by 519 pixels or about
      // 321,000, so the 100,000 asked of the card is a little under a third.
      const bool inCard = x > 330 && x < 950 && y > 100 && y < 620;
      // The lower bound on blue keeps plain black from passing as the card's dark blue.
      if (inCard && c[0] < 40 && c[1] < 50 && c[2] > 30 && c[2] < 80) ++card;
      if (inCard && c[0] > 235 && c[1] > 235 && c[2] > 235) ++text;
      if (c[0] > 200 && c[1] < 110 && c[2] > 110 && c[0] - c[2] > 50) ++accent;
      // The frame around the selected control: bright yellow.
      if (c[0] > 230 && c[1] > 180 && c[1] < 235 && c[2] < 80) ++frame;
    }
  }
  EXPECT_GT(card, 100000) << "the dark card in the middle";
  EXPECT_GT(text, 3000) << "the title and the captions";
  EXPECT_GT(accent, 1000) << "the title rule and the volume fill";
  EXPECT_GT(frame, 500) << "a visible selection for keys and gamepads";
}

}  // namespace
