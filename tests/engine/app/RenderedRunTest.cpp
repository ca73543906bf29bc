// Pictures from the runner with the real renderer: a fixture scene drawn into a PNG, read back
// and checked where we know what must be there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "tests/support/PngPicture.h"
#include "tests/support/RunProgram.h"

namespace {

using testing::HasSubstr;
using testing_support::ProgramResult;
using testing_support::LoadPng;
using testing_support::RunProgram;

::testing::AssertionResult Near(std::array<int, 3> actual, std::array<int, 3> expected, int tolerance) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(actual[static_cast<std::size_t>(i)] - expected[static_cast<std::size_t>(i)]) > tolerance) {
      return ::testing::AssertionFailure() << "(" << actual[0] << "," << actual[1] << "," << actual[2]
                                           << ") is not within " << tolerance << " of (" << expected[0]
                                           << "," << expected[1] << "," << expected[2] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

class RenderedRun : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("render"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The Picture fixture drawn and captured; `launcher` runs the program (e.g. under Xvfb).
  // The fixture runner's arguments for one picture of the "Picture" scene.
  std::vector<std::string> ShotArgs(const std::string& png, const std::vector<std::string>& extra = {}) {
    const std::string script = dir_ + "/shot.txt";
    testing_support::WriteFile(script, "at 0.1 screenshot " + png + "\nat 0.2 quit\n");
    std::vector<std::string> args = {"--headless", "--render", "--scene", "Picture", "--script", script,
                                     "--prefs", dir_ + "/prefs.toml", "--stats"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  ProgramResult Capture(const std::vector<std::string>& launcher, const std::string& png,
                        const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args(launcher.begin() + 1, launcher.end());
    args.push_back(DRONE_FIXTURE_RUNNER);
    const std::vector<std::string> shot = ShotArgs(png, extra);
    args.insert(args.end(), shot.begin(), shot.end());
    return RunProgram(launcher.front(), args);
  }

  // The fixture's promises: fog-coloured sky, the red block in the middle (unlit, no fog), the
  // ground melting into the fog colour towards the horizon and grey in front.
  void CheckPicture(const std::string& png) {
    const auto p = LoadPng(png);
    ASSERT_TRUE(p.pixels) << "no PNG at " << png;
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    const std::array<int, 3> fog = {179, 204, 230};  // (0.7, 0.8, 0.9)
    EXPECT_TRUE(Near(p.At(640, 350), {255, 0, 0}, 8)) << "the block at the centre";
    EXPECT_TRUE(Near(p.At(20, 20), fog, 6)) << "the sky is the background colour";
    // Just below the horizon the ground is 100+ units away, beyond the fog's end.
    EXPECT_TRUE(Near(p.At(100, 368), fog, 10)) << "the far ground is the fog colour";
    const auto nearGround = p.At(640, 700);
    EXPECT_FALSE(Near(nearGround, fog, 20)) << "the near ground is not fogged";
    EXPECT_LT(nearGround[2] - nearGround[0], 20) << "and grey, not blue";
  }

  std::string dir_;
};

TEST_F(RenderedRun, UnderItsOwnXvfbTheFixtureSceneLooksAsBuilt) {
  const std::string png = dir_ + "/xvfb.png";
  auto r = testing_support::RunUnderXvfb(DRONE_FIXTURE_RUNNER, ShotArgs(png));
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_THAT(r.out, HasSubstr("screen captured to " + png));
  CheckPicture(png);
  // One draw for the ground, one for the block.
  EXPECT_THAT(r.Lines("stats "), testing::ElementsAre(HasSubstr("draw_calls_max=2")));
}

TEST_F(RenderedRun, WithoutADisplayItDrawsTheSamePictureOffscreen) {
  const std::string png = dir_ + "/offscreen.png";
  // env -u DISPLAY: the runner must fall back to SDL's offscreen driver by itself.
  auto r = Capture({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"}, png);
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  CheckPicture(png);
}

TEST_F(RenderedRun, SizeSetsThePicturesPixelsAndTheViewFollows) {
  const struct {
    int width, height;
  } sizes[] = {{800, 600}, {1600, 680}};
  for (const auto& size : sizes) {
    const std::string png = dir_ + fmt::format("/size-{}x{}.png", size.width, size.height);
    auto r = Capture({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"}, png,
                     {"--size", fmt::format("{}x{}", size.width, size.height)});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const auto p = LoadPng(png);
    ASSERT_TRUE(p.pixels) << "no PNG at " << png;
    EXPECT_EQ(p.width, size.width);
    EXPECT_EQ(p.height, size.height);
    // The whole picture is drawn, centred: the block in the middle, sky in both top corners.
    const std::array<int, 3> fog = {179, 204, 230};
    EXPECT_TRUE(Near(p.At(size.width / 2, size.height / 2 - 10), {255, 0, 0}, 8)) << size.width;
    EXPECT_TRUE(Near(p.At(10, 10), fog, 6)) << size.width;
    EXPECT_TRUE(Near(p.At(size.width - 10, 10), fog, 6)) << size.width;
  }
}

TEST_F(RenderedRun, ScreenshotsNeedTheRenderer) {
  const std::string script = dir_ + "/shot.txt";
  testing_support::WriteFile(script, "at 0.1 screenshot x.png\n");
  auto r = RunProgram(DRONE_FIXTURE_RUNNER, {"--headless", "--scene", "Picture", "--script", script,
                                            "--prefs", dir_ + "/prefs.toml"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, HasSubstr("shot.txt:1: screenshot needs the real renderer: run with --render"));
}

// Picture tests run side by side; each gets an X server of its own, however many start at once.
TEST(OwnXServer, ManyStartedTogetherEachGetADisplayOfTheirOwn) {
  constexpr int kServers = 16;
  std::vector<ProgramResult> results(kServers);
  std::vector<std::thread> threads;
  for (int i = 0; i < kServers; ++i) {
    threads.emplace_back([&results, i] {
      results[i] = testing_support::RunUnderXvfb("/bin/sh", {"-c", "echo \"$DISPLAY\""}, "64x64x24");
    });
  }
  for (std::thread& t : threads) t.join();
  std::set<std::string> displays;
  for (const ProgramResult& r : results) {
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_THAT(r.out, testing::StartsWith(":"));
    displays.insert(r.out);
  }
  EXPECT_EQ(displays.size(), static_cast<std::size_t>(kServers)) << "two programs shared one server";
}

}  // namespace
