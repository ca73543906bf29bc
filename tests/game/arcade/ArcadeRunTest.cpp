// The arcade through the game binary and its runner: from the main menu's ARCADE button, a
// flight with thrust, pitch and the gun, a mob shot down, the crash, the results in the store,
// the game-over panel and the way back to the menu; and a picture of the scene in flight.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::LoadPng;
using testing_support::PngPicture;
using testing_support::ProgramResult;

class ArcadeRun : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("arcade"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  ProgramResult Run(const std::string& script, const std::string& scene, bool render = false) {
    testing_support::WriteFile(dir_ + "/script.txt", script);
    std::vector<std::string> args = {"--headless", "--scene", scene, "--script", dir_ + "/script.txt",
                                     "--prefs", dir_ + "/prefs.toml", "--seed", "5"};
    if (!render) return testing_support::RunProgram(DRONE_GAME_BINARY, args);
    args.push_back("--render");
    return testing_support::RunUnderXvfb(DRONE_GAME_BINARY, args);
  }
  std::string dir_;
};

TEST_F(ArcadeRun, FromTheMenuFlyShootAMobCrashAndGoBack) {
  const std::string script =
      "at 0.5 call \"Button Arcade\" Button.Click\n"
      "at 0.8 print Player\n"
      // Lift off and tip forward (three steps of W), firing for a second.
      "at 1.0 key down Space\n"
      "at 1.3 key down W\n"
      "at 1.36 key up W\n"
      "at 1.5 key down F\n"
      "at 2.5 key up F\n"
      "at 2.8 key up Space\n"
      "at 2.9 print Player\n"
      // Hold the ship just over the sand, a crawler standing in front of its gun, and fire.
      "at 3.0 call Player PlayerController.Stop\n"
      "at 3.0 set Player Rigidbody.useGravity 0\n"
      "at 3.0 set Player rotation 0 0 0\n"
      "at 3.0 set Player position 0 1.8 0\n"
      "at 3.0 set \"Crawler 1\" Mob.Speed 0\n"
      "at 3.0 set \"Crawler 1\" position 0 1.2 16\n"
      "at 3.1 call Player PlayerController.Fire\n"
      "at 4.0 print \"Game Manager\" GameManager.Score\n"
      "at 4.0 print \"Score\" Text.text\n"
      // Then let it drop onto the sand.
      "at 4.1 set Player Rigidbody.useGravity 1\n"
      "at 5.0 print Player PlayerController.Dead\n"
      "at 5.0 print \"Main Camera\" ChaseCam.Following\n"
      "at 6.5 print \"Game Over Panel\"\n"
      "at 6.5 print \"Game Over Summary\" Text.text\n"
      "at 6.5 prefs\n"
      "at 6.6 call \"Button Game Over Quit\" Button.Click\n"
      "at 7.0 print \"Main Menu Manager\"\n"
      "at 7.1 quit\n";
  const ProgramResult r = Run(script, "Main Menu");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_THAT(r.out, HasSubstr("object Player active=1"));
  EXPECT_THAT(r.out, HasSubstr("log FIRE FROM"));
  EXPECT_THAT(r.out, HasSubstr("field Game Manager GameManager.Score = 10"));
  EXPECT_THAT(r.out, HasSubstr("field Player PlayerController.Dead = true"));
  EXPECT_THAT(r.out, HasSubstr("field Main Camera ChaseCam.Following = false"));
  EXPECT_THAT(r.out, HasSubstr("object Game Over Panel active=1"));
  EXPECT_THAT(r.out, HasSubstr("field Game Over Summary Text.text = Score: 10\nBest: 10\nAverage: 10\n\nCredits earned: 1"));
  EXPECT_THAT(r.out, HasSubstr("pref TotalGames int 1"));
  EXPECT_THAT(r.out, HasSubstr("pref TotalScore int 10"));
  EXPECT_THAT(r.out, HasSubstr("pref HighScore int 10"));
  EXPECT_THAT(r.out, HasSubstr("pref Credits int 1"));
  EXPECT_THAT(r.out, HasSubstr("object Main Menu Manager active=1"));
  EXPECT_THAT(r.out, Not(HasSubstr("warning")));
  EXPECT_THAT(r.out, Not(HasSubstr("error")));
}

TEST_F(ArcadeRun, TheShipWaitsOnItsLaunchPointWithAHintUntilThePilotsFirstControl) {
  const std::string script =
      "at 0.1 print Player\n"
      "at 4.0 print Player\n"
      "at 4.0 print \"Launch Hint\"\n"
      "at 4.0 print Player PlayerController.Dead\n"
      // A turn is a control too: the ship is let go and, with no thrust, falls onto the sand.
      "at 4.1 key down D\n"
      "at 4.3 key up D\n"
      "at 4.4 print \"Launch Hint\"\n"
      "at 8.0 print Player PlayerController.Dead\n"
      "at 8.1 quit\n";
  const ProgramResult r = Run(script, "Arcade");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The same place after four seconds untouched as at the start, and alive.
  const auto first = r.out.find("object Player active=1 pos=");
  ASSERT_NE(first, std::string::npos) << r.out;
  const std::string start = r.out.substr(first, r.out.find(" euler", first) - first);
  EXPECT_NE(r.out.find(start, first + start.size()), std::string::npos) << r.out;
  EXPECT_THAT(r.out, HasSubstr("object Launch Hint active=1"));
  EXPECT_THAT(r.out, HasSubstr("field Player PlayerController.Dead = false"));
  EXPECT_THAT(r.out, HasSubstr("object Launch Hint active=0"));
  EXPECT_THAT(r.out, HasSubstr("field Player PlayerController.Dead = true"));
}

TEST_F(ArcadeRun, APictureInFlightShowsTheShipItsFlamesTheMobsAndTheButtonsUnderAWarmSky) {
  const std::string shot = dir_ + "/arcade.png";
  const std::string script =
      "at 0.1 call Player PlayerController.ThrustersOn\n"
      "at 0.1 set Player Rigidbody.useGravity 0\n"
      "at 0.1 set \"Crawler 1\" Mob.Speed 0\n"
      "at 0.1 set \"Walker 1\" Mob.Speed 0\n"
      "at 0.5 set Player position 0 8 0\n"
      "at 0.5 call Player PlayerController.Stop\n"
      "at 0.5 set \"Crawler 1\" position -9 1.2 26\n"
      "at 0.5 set \"Walker 1\" position 11 2.5 34\n"
      "at 0.6 screenshot " + shot + "\n"
      "at 0.7 quit\n";
  // The on-screen buttons always shown, as a player may choose (a desktop hides them until touched).
  testing_support::WriteFile(dir_ + "/prefs.toml", "[int]\nTouchControls = 1\n");
  const ProgramResult r = Run(script, "Arcade", true);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const PngPicture p = LoadPng(shot);
  ASSERT_TRUE(p.pixels) << r.out;
  ASSERT_EQ(p.width, 1280);
  // The white hull in the middle of the picture, the orange flames under it.
  EXPECT_GT(p.CountNearCentre({242, 240, 234}, 40, 80), 40);
  EXPECT_GT(p.CountNearCentre({255, 164, 58}, 50, 120), 20);
  // A warm, light sky at the top, left of the line of keys.
  const auto sky = p.At(300, 70);
  EXPECT_GT(sky[0], sky[2]);
  EXPECT_GT(sky[0], 170);
  // Both kinds of mob in view ahead of the ship: lime crawler and violet walker pixels.
  int lime = 0, violet = 0, fireButton = 0;
  for (int y = 150; y < 720; ++y) {
    for (int x = 0; x < 1280; ++x) {
      const auto c = p.At(x, y);
      if (c[1] > 150 && c[1] > c[0] + 30 && c[1] > c[2] + 60) ++lime;
      if (c[2] > 120 && c[2] > c[1] + 50 && c[0] > c[1]) ++violet;
      if (x > 1080 && y > 500 && c[0] > 110 && c[0] > c[1] + 50 && c[0] > c[2] + 50) ++fireButton;
    }
  }
  EXPECT_GT(lime, 30);
  EXPECT_GT(violet, 30);
  EXPECT_GT(fireButton, 2000) << "the red FIRE button at the lower right";
}

}  // namespace
