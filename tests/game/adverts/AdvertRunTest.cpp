// A rewarded video through the game binary and its runner: from the menu's FREE CREDITS button
// and the reward panel's WATCH control to the end of the video and the main panel with the new
// total, with the menu scene's own service settings; a skipped one set up from the runner; and a
// picture of the video playing, judged by what a player sees in its parts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace {

using testing::AnyOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing_support::ProgramResult;

class AdvertRun : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("adverts"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::vector<std::string> Args() const {
    return {"--headless",         "--scene", "Main Menu", "--script", dir_ + "/script.txt", "--prefs",
            dir_ + "/prefs.toml", "--seed",  "7"};
  }
  ProgramResult Run(const std::string& script) {
    testing_support::WriteFile(dir_ + "/script.txt", script);
    return testing_support::RunProgram(DRONE_GAME_BINARY, Args());
  }
  std::string dir_;
};

TEST_F(AdvertRun, PressTheRewardControlWatchTheVideoToItsEndAndTheMenuShowsTheNewTotal) {
  const ProgramResult r =
      Run("at 0.2 pref set Credits int 25\n"
          "at 0.3 call \"Button Free Credits\" Button.Click\n"
          "at 0.8 print \"Menu Interface/Reward Panel/Reward Card/Reward Wallet/Label Credits\" Text.text\n"
          "at 1 call \"Button Watch\" Button.Click\n"
          // With the menu's own settings the video is up within a few seconds...
          "at 5 print \"Advert Video\"\n"
          "at 5 print \"Reward Panel\"\n"
          // ... and over well within half a minute.
          "at 31 print \"Main Panel\"\n"
          "at 31 print \"Menu Interface/Main Panel/Credits Box/Label Credits\" Text.text\n"
          "at 31 prefs\n"
          "at 31.2 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_THAT(r.Lines("object Advert Video "), ElementsAre(HasSubstr("active=1")));
  EXPECT_THAT(r.Lines("object Reward Panel "), ElementsAre(HasSubstr("active=1")));
  EXPECT_THAT(r.Lines("object Main Panel "), ElementsAre(HasSubstr("active=1")));
  EXPECT_THAT(r.Lines("field "),
              ElementsAre("field Label Credits Text.text = x 25", "field Label Credits Text.text = Credits: 35"));
  EXPECT_THAT(r.Lines("pref "), ElementsAre("pref Credits int 35"));
  EXPECT_THAT(r.Lines("log AD MANAGER IS: "), Contains(HasSubstr("Ad Manager")));
  // Either network's line for the reward, and nothing went wrong on the way.
  const auto heron = r.Lines("log HandleRewardedAdRewarded event received for 10 credits");
  const auto kestrel = r.Lines("log Reward finished");
  EXPECT_EQ(heron.size() + kestrel.size(), 1u) << r.out;
  EXPECT_THAT(r.Lines("log "), Not(Contains(AnyOf(HasSubstr("error"), HasSubstr("warning")))));
}

TEST_F(AdvertRun, TheRunnerCanMakeLoadingInstantAndASkippedVideoGrantsNothing) {
  const ProgramResult r =
      Run("at 0.1 set \"Ad Manager\" AdManager.overrideManager 1\n"
          "at 0.1 set \"Kestrel Service\" LocalKestrelService.skipAfter 2\n"
          "at 0.3 call \"Button Free Credits\" Button.Click\n"
          "at 2.5 call \"Button Watch\" Button.Click\n"
          "at 2.6 print \"Advert Video\"\n"
          "at 5 call \"Advert Skip\" Button.Click\n"
          "at 5.5 print \"Reward Panel\"\n"
          "at 5.5 prefs\n"
          "at 5.6 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_THAT(r.Lines("object Advert Video "), ElementsAre(HasSubstr("active=1")));
  EXPECT_THAT(r.Lines("object Reward Panel "), ElementsAre(HasSubstr("active=1"))) << "back on the offer";
  EXPECT_THAT(r.Lines("pref "), testing::IsEmpty());
  EXPECT_THAT(r.Lines("log Reward"), testing::IsEmpty());
}

// --- Picture ----------------------------------------------------------------------------------

struct Region {
  int yellow = 0, magenta = 0, white = 0, dark = 0, pixels = 0;  // dark: the shaded boxes over the picture
  std::set<int> colours;
};

Region Measure(const testing_support::PngPicture& p, int x0, int y0, int x1, int y1) {
  Region s;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const auto c = p.At(x, y);
      ++s.pixels;
      if (c[0] > 220 && c[1] > 170 && c[2] < 90) ++s.yellow;
      if (c[0] > 200 && c[1] < 110 && c[2] > 90) ++s.magenta;
      if (c[0] > 225 && c[1] > 225 && c[2] > 225) ++s.white;
      if (c[0] < 80 && c[1] < 80 && c[2] < 100) ++s.dark;
      if (x % 3 == 0 && y % 3 == 0) s.colours.insert((c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16));
    }
  }
  return s;
}

TEST_F(AdvertRun, APictureOfTheVideoPlaying) {
  const std::string shot = dir_ + "/video.png";
  testing_support::WriteFile(dir_ + "/script.txt",
                             "at 0.1 set \"Ad Manager\" AdManager.overrideManager 1\n"
                             "at 0.1 set \"Kestrel Service\" LocalKestrelService.videoLength 10\n"
                             "at 0.3 call \"Button Free Credits\" Button.Click\n"
                             "at 2.5 call \"Button Watch\" Button.Click\n"
                             "at 8.6 screenshot " +
                                 shot +
                                 "\n"
                                 "at 8.7 print \"Advert Title\" Text.text\n"
                                 "at 8.8 quit\n");
  std::vector<std::string> args = Args();
  args.insert(args.begin() + 1, "--render");
  const ProgramResult r = testing_support::RunUnderXvfb(DRONE_GAME_BINARY, args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto p = testing_support::LoadPng(shot);
  ASSERT_TRUE(p.pixels) << r.out;
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);
  ASSERT_THAT(r.Lines("field Advert Title Text.text = "), ElementsAre(Not(testing::EndsWith("= ")))) << "a title shows";

  // The level's picture fills the screen with its many colours; the menu is hidden behind it.
  EXPECT_GT(Measure(p, 0, 100, 1280, 460).colours.size(), 40u);
  // The yellow AD badge at the top left, a dark countdown box with white digits at the top right.
  const Region badge = Measure(p, 28, 26, 92, 62);
  EXPECT_GT(badge.yellow, badge.pixels / 2);
  const Region countdown = Measure(p, 1002, 24, 1252, 68);
  EXPECT_GT(countdown.dark, countdown.pixels / 2);
  EXPECT_GT(countdown.white, 60);
  // The title and its line in white over the lower shade.
  EXPECT_GT(Measure(p, 60, 520, 700, 660).white, 1500);
  // Six of ten seconds played: the bar is magenta to about 60 % of the width and not beyond.
  EXPECT_GT(Measure(p, 0, 712, 700, 720).magenta, 700 * 8 * 9 / 10);
  EXPECT_LT(Measure(p, 850, 712, 1280, 720).magenta, 50);
  // The skip control is up at the bottom right, its caption in white.
  EXPECT_GT(Measure(p, 970, 604, 1240, 668).white, 150);
}

}  // namespace
