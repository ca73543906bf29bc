// The menu through the game binary and its runner: a whole loop (splash, menu, buy a drone, unlock
// "Industrial", start a circuit there, quit back to the menu, quit the program) with the store
// checked at each step and read back by a second run; and pictures of the main menu, the
// hangar with another drone and the level panel, judged by pixel statistics.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::ProgramResult;
using testing_support::RunProgram;

class MenuRun : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("menu"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  ProgramResult Run(const std::string& script, std::vector<std::string> extra = {}) {
    testing_support::WriteFile(dir_ + "/script.txt", script);
    std::vector<std::string> args = {"--headless", "--script", dir_ + "/script.txt", "--prefs", dir_ + "/prefs.toml",
                                     "--seed", "7"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(DRONE_GAME_BINARY, args);
  }
  // The "pref ..." lines printed by the `prefs` command at `marker`, the lines after a print of
  // that marker's object up to the next marker.
  static std::vector<std::string> Section(const ProgramResult& r, const std::string& from, const std::string& to) {
    std::vector<std::string> lines;
    bool inside = false;
    std::size_t start = 0;
    while (start < r.out.size()) {
      std::size_t end = r.out.find('\n', start);
      if (end == std::string::npos) end = r.out.size();
      const std::string line = r.out.substr(start, end - start);
      start = end + 1;
      if (line.find(from) != std::string::npos) inside = true;
      else if (!to.empty() && line.find(to) != std::string::npos) inside = false;
      else if (inside && line.rfind("pref ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  std::string dir_;
};

TEST_F(MenuRun, FromTheSplashBuyADroneUnlockIndustrialFlyACircuitThereAndComeBackToTheMenu) {
  // The program starts at the splash, which hands over to the menu after its six seconds.
  const std::string script =
      "at 0.5 print Splash\n"
      "at 6.5 print \"Main Panel\"\n"
      "at 7.3 print \"Label Credits\" Text.text\n"
      "at 7.3 pref set Credits int 150\n"
      // Browse with the keyboard to the HX4 (10 credits) and buy it with the main button.
      "at 7.4 key down E\n"
      "at 7.45 key up E\n"
      "at 7.6 print \"Label Start\" Text.text\n"
      "at 7.7 call \"Button Start\" Button.Click\n"
      "at 7.8 print \"Label Level Credits\" Text.text\n"
      "at 7.8 prefs\n"
      // Next level (Industrial), unlock it, then on to the modes.
      "at 7.9 call \"Button Next Level\" Button.Click\n"
      "at 8 print \"Label Level Select\" Text.text\n"
      "at 8.1 call \"Button Select Level\" Button.Click\n"
      "at 8.2 print \"Label Level Select\" Text.text\n"
      "at 8.2 prefs\n"
      "at 8.3 call \"Button Select Level\" Button.Click\n"
      // The modes' back button goes back to the levels, the button again, and a circuit.
      "at 8.4 call \"Button Game Type Back\" Button.Click\n"
      "at 8.5 print \"Level Panel\"\n"
      "at 8.6 call \"Button Select Level\" Button.Click\n"
      "at 8.7 call \"Button Circuit\" Button.Click\n"
      "at 10 print Drone DroneController.speed\n"
      "at 10 print \"Game Manager\" GameManager.CurrentGameMode\n"
      "at 10 prefs\n"
      // Quit to the menu: the chosen drone is on show again.
      "at 10.5 call \"UI Manager\" UIManager.Quit\n"
      "at 11.5 print \"Label Drone Name\" Text.text\n"
      "at 11.5 print \"Label Credits\" Text.text\n"
      "at 11.6 call \"Button Quit\" Button.Click\n"
      "at 16 print nothing-after-quit\n";
  const ProgramResult r = Run(script);
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_THAT(r.Lines("object Splash "), ElementsAre(HasSubstr("active=1")));
  EXPECT_THAT(r.Lines("object Main Panel "), ElementsAre(HasSubstr("active=1")));
  EXPECT_THAT(r.Lines("field "),
              ElementsAre("field Label Credits Text.text = Credits: 0", "field Label Start Text.text = UNLOCK",
                          "field Label Level Credits Text.text = CREDITS: 140",
                          "field Label Level Select Text.text = 100 CREDITS",
                          "field Label Level Select Text.text = SELECT", "field Drone DroneController.speed = 50",
                          "field Game Manager GameManager.CurrentGameMode = CIRCUIT",
                          "field Label Drone Name Text.text = HX4", "field Label Credits Text.text = Credits: 40"));
  EXPECT_THAT(r.Lines("object Level Panel"), ElementsAre(HasSubstr("active=1")));
  EXPECT_THAT(Section(r, "Label Level Credits", "Label Level Select"),
              ElementsAre("pref Credits int 140", "pref CurrentDrone int 1", "pref HasDrone1 int 1"));
  EXPECT_THAT(Section(r, "Text.text = SELECT", "DroneController.speed"),
              ElementsAre("pref Credits int 40", "pref CurrentDrone int 1", "pref HasDrone1 int 1",
                          "pref LevelUnlocked1 int 1"));
  EXPECT_THAT(Section(r, "GameManager.CurrentGameMode", "Label Drone Name"),
              ElementsAre("pref Credits int 40", "pref CurrentDrone int 1", "pref GameType int 1",
                          "pref HasDrone1 int 1", "pref LevelUnlocked1 int 1", "pref NumGamesAll int 1"));
  EXPECT_THAT(r.out, testing::Not(HasSubstr("nothing-after-quit"))) << "the quit button ends the run";
  EXPECT_THAT(r.Lines("log "), testing::Not(testing::Contains(HasSubstr("rror"))));

  // What the quit left on disk is what the next start reads.
  const ProgramResult again = Run("at 0.2 prefs\nat 0.2 print \"Label Drone Name\" Text.text\nat 0.3 quit\n",
                                  {"--scene", "Main Menu"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_THAT(again.Lines("pref "),
              ElementsAre("pref Credits int 40", "pref CurrentDrone int 1", "pref GameType int 1",
                          "pref HasDrone1 int 1", "pref LevelUnlocked1 int 1", "pref NumGamesAll int 1"));
  EXPECT_THAT(again.Lines("field "), ElementsAre("field Label Drone Name Text.text = HX4"));
}

TEST_F(MenuRun, EveryPressOfABurstSentWithinOneFrameCounts) {
  // Four presses of E arrive between two frames, then three of Q: each is its own step.
  std::string script;
  for (int i = 0; i < 4; ++i) script += "at 0.5 key down E\nat 0.5 key up E\n";
  script += "at 0.7 print \"Label Drone Name\" Text.text\n";
  for (int i = 0; i < 3; ++i) script += "at 0.8 key down Q\nat 0.8 key up Q\n";
  script += "at 1 print \"Label Drone Name\" Text.text\nat 1.1 quit\n";
  const ProgramResult r = Run(script, {"--scene", "Main Menu"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.Lines("field "), ElementsAre("field Label Drone Name Text.text = Sabre",
                                             "field Label Drone Name Text.text = HX4"));
}

TEST_F(MenuRun, TheRatingAddressIsLoggedNotOpenedUnderTheRunner) {
  // The prompt shows on the first visit after the fifth game; the store is primed on disk.
  testing_support::WriteFile(dir_ + "/prefs.toml", "[int]\nNumGamesAll = 5\n");
  const ProgramResult rated = Run(
      "at 0.3 print \"Rate Panel\"\nat 0.3 call \"Button Rate\" Button.Click\nat 0.4 print \"Main Panel\"\n"
      "at 0.4 prefs\nat 0.5 quit\n",
      {"--scene", "Main Menu"});
  ASSERT_EQ(rated.exitCode, 0) << rated.err << rated.out;
  EXPECT_THAT(rated.Lines("object Rate Panel"), ElementsAre(HasSubstr("active=1")));
  EXPECT_THAT(rated.Lines("log open URL: "), ElementsAre(HasSubstr("https://")));
  EXPECT_THAT(rated.Lines("object Main Panel"), ElementsAre(HasSubstr("active=1")));
  EXPECT_THAT(rated.Lines("pref "), testing::Contains("pref SeenRate int 1"));
}

// --- Pictures ---------------------------------------------------------------------------------

struct Stats {
  int magenta = 0;      // the main button and the goal ring
  int white = 0;        // bright labels
  std::set<int> colours;  // 4-bit buckets
};

Stats Measure(const testing_support::PngPicture& p, int x0, int y0, int x1, int y1) {
  Stats s;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const auto c = p.At(x, y);
      if (c[0] > 200 && c[1] < 110 && c[2] > 90 && c[0] - c[2] > 40) ++s.magenta;
      if (c[0] > 235 && c[1] > 235 && c[2] > 235) ++s.white;
      if (x % 3 == 0 && y % 3 == 0) s.colours.insert((c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16));
    }
  }
  return s;
}

// Mean absolute difference per channel over a region.
double Difference(const testing_support::PngPicture& a, const testing_support::PngPicture& b, int x0, int y0, int x1,
                  int y1) {
  double sum = 0.0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const auto ca = a.At(x, y), cb = b.At(x, y);
      for (int k = 0; k < 3; ++k) sum += std::abs(static_cast<int>(ca[k]) - static_cast<int>(cb[k]));
    }
  }
  return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

TEST_F(MenuRun, PicturesOfTheMainMenuTwoDronesInTheHangarAndTheLevelPanel) {
  const std::string main = dir_ + "/main.png", other = dir_ + "/hangar.png", level = dir_ + "/levels.png";
  testing_support::WriteFile(dir_ + "/script.txt",
                             "at 1 screenshot " + main + "\n"
                             "at 1.1 call \"Button Previous Drone\" Button.Click\n"
                             "at 1.1 call \"Button Previous Drone\" Button.Click\n"
                             "at 2.1 screenshot " + other + "\n"
                             "at 2.2 call \"Button Levels\" Button.Click\n"
                             "at 3.2 screenshot " + level + "\n"
                             "at 3.3 quit\n");
  const ProgramResult r = testing_support::RunUnderXvfb(
      DRONE_GAME_BINARY, {"--headless", "--render", "--scene",
                            "Main Menu", "--script", dir_ + "/script.txt", "--prefs", dir_ + "/prefs.toml", "--seed", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto a = testing_support::LoadPng(main), b = testing_support::LoadPng(other), c = testing_support::LoadPng(level);
  ASSERT_TRUE(a.pixels && b.pixels && c.pixels) << r.out;
  ASSERT_EQ(a.width, 1280);
  ASSERT_EQ(a.height, 720);

  // The main menu: the title top left, the START button bottom centre, a lit drone in the middle.
  EXPECT_GT(Measure(a, 40, 20, 480, 90).white, 1500) << "the title";
  EXPECT_GT(Measure(a, 470, 600, 810, 690).magenta, 15000) << "the START button";
  const Stats drone = Measure(a, 400, 220, 880, 460);
  EXPECT_GT(drone.colours.size(), 120u) << "a shaded model on the turntable, not an empty hall";
  EXPECT_GT(Measure(a, 950, 170, 1250, 510).white, 400) << "the figures card";
  // Another drone: the middle changes, the frame around it stays.
  EXPECT_GT(Difference(a, b, 400, 220, 880, 460), 6.0) << "the hangar shows a different model";
  EXPECT_LT(Difference(a, b, 40, 20, 480, 90), 3.0) << "the title stays put";
  // The level panel: a painted picture with its goal ring over the dimmed hangar.
  const Stats picture = Measure(c, 330, 160, 950, 510);
  EXPECT_GT(picture.colours.size(), 150u) << "a picture, not a blank";
  EXPECT_GT(picture.magenta, 800) << "the goal ring in the picture";
  EXPECT_GT(Measure(c, 560, 580, 900, 660).magenta, 8000) << "the SELECT button";
}

}  // namespace
