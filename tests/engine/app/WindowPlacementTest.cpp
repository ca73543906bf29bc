// The window's size chosen for a display, the size and mode remembered between runs, the --size
// option, and the renderer following the drawable size after each mode change (on SDL's
// offscreen driver, which needs no display).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "engine/app/CommandLine.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/WindowPlacement.h"
#include "engine/render/Renderer.h"
#include "tests/support/RunProgram.h"

namespace engine::test {
namespace {

using testing::HasSubstr;

// One row of the size table. An empty `remembered` stands for a start with no stored size, and a
// display of 0 x 0 for one whose size is not known.
struct DisplayCase {
  WindowSize display;
  std::optional<WindowSize> remembered;
  WindowSize expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DisplayCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) {
  *os << c.display.width << "x" << c.display.height;
}

class WindowSizeForDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(WindowSizeForDisplay, FitsTheDisplayWithRoomToSpare) {
  const DisplayCase c = GetParam();
  const WindowSize size = ChooseWindowSize(c.display, c.remembered);
  EXPECT_EQ(size.width, c.expected.width);
  EXPECT_EQ(size.height, c.expected.height);
  // This bound is checked apart from the table, so a new row with a wrong expectation still fails.
  // The division is whole: 1366 * 9 / 10 is 1229, and 1228 fits. With an unknown display the limit
  // would be 0 and no size could pass.
  if (c.display.width > 0) {
    EXPECT_LE(size.width, c.display.width * 9 / 10);
    EXPECT_LE(size.height, c.display.height * 9 / 10);
  }
}

// Sizes are cut to whole pixels. At 2560 x 1440 two thirds of the height is 960, and 960 * 16 / 9
// gives 1706. At 800 x 600 the width may be 720, so 1280 x 720 shrinks to 720 x 405. A remembered
// 1600 x 600 there shrinks by 720 / 1600 to 720 x 270.
INSTANTIATE_TEST_SUITE_P(
    Displays, WindowSizeForDisplay,
    testing::Values(
        // Nothing remembered: 16:9, 1280 x 720 or two thirds of the height, shrunk to fit.
        DisplayCase{{800, 600}, std::nullopt, {720, 405}},
        DisplayCase{{1024, 768}, std::nullopt, {921, 518}},
        DisplayCase{{1366, 768}, std::nullopt, {1228, 691}},
        DisplayCase{{1920, 1080}, std::nullopt, {1280, 720}},
        DisplayCase{{2560, 1080}, std::nullopt, {1280, 720}},  // 21:9
        DisplayCase{{2560, 1440}, std::nullopt, {1706, 960}},
        DisplayCase{{3840, 2160}, std::nullopt, {2560, 1440}},
        DisplayCase{{0, 0}, std::nullopt, {1280, 720}},  // display unknown
        // Remembered: kept when it fits, shrunk keeping its shape when not, never below the
        // smallest window unless the display is smaller still.
        DisplayCase{{1920, 1080}, WindowSize{1000, 800}, {1000, 800}},
        DisplayCase{{1366, 768}, WindowSize{1920, 1080}, {1228, 691}},
        DisplayCase{{800, 600}, WindowSize{1600, 600}, {720, 270}},
        DisplayCase{{1920, 1080}, WindowSize{100, 50}, {640, 360}},
        DisplayCase{{0, 0}, WindowSize{1000, 800}, {1000, 800}}),
    [](const testing::TestParamInfo<DisplayCase>& c) {
      // GoogleTest wants names that are unique in the suite and hold only letters, digits and
      // underscores. The remembered part keeps the three 1920 x 1080 rows apart, as in
      // 1920x1080_remembered_100x50.
      return fmt::format("{}x{}{}", c.param.display.width, c.param.display.height,
                         c.param.remembered ? fmt::format("_remembered_{}x{}", c.param.remembered->width,
                                                          c.param.remembered->height)
                                            : "");
    });

class WindowSettingsFile : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("window"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path File() const { return std::filesystem::path(dir_) / "config" / "window.toml"; }
  std::string dir_;
};

TEST_F(WindowSettingsFile, SizeAndModeComeBackAsTheyWereLeft) {
  std::string problem;
  // A missing file is an ordinary first start: no settings come back, but `problem` stays empty.
  // That is what tells it from a file that cannot be used.
  EXPECT_FALSE(ReadWindowSettings(File(), problem)) << "nothing yet";
  EXPECT_EQ(problem, "");
  // Each round writes over the same file, so a mode left behind from the round before would show
  // up here.
  for (const WindowMode mode : {WindowMode::Borderless, WindowMode::Fullscreen, WindowMode::Windowed}) {
    const WindowSettings left{{1100, 700}, mode};
    ASSERT_TRUE(WriteWindowSettings(File(), left, problem)) << problem;
    const std::optional<WindowSettings> back = ReadWindowSettings(File(), problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(back->size, left.size);
    EXPECT_EQ(back->mode, mode);
    // The next start opens at that size where it fits.
    EXPECT_EQ(ChooseWindowSize({1920, 1080}, back->size), left.size);
  }
}

// The `says` texts are fragments of the message, so its wording may change around them. 1e9 is
// whole in value but a float in TOML, and is refused for its type. The last row does not parse as
// TOML, so its message points into the file instead of naming a key.
TEST_F(WindowSettingsFile, ABadFileIsNamedWithWhatIsWrong) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {{"width = 1280\nheight = 720\nmode = \"maximised\"\n", "'mode' must be"},
               {"width = 0\nheight = 720\nmode = \"windowed\"\n", "'width' must be a whole number"},
               {"width = 1280\nheight = 1e9\nmode = \"windowed\"\n", "'height' must be a whole number"},
               {"width = 1280\nmode = \"windowed\"\n", "'height'"},
               {"width = [1\n", "window.toml:"}};
  for (const auto& c : cases) {
    // An output stream does not create directories, so the parent has to exist before the file is
    // opened.
    std::filesystem::create_directories(File().parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read. Opening it also empties the file of the case before.
    std::ofstream(File()) << c.text;
    std::string problem;
    EXPECT_FALSE(ReadWindowSettings(File(), problem)) << c.text;
    EXPECT_THAT(problem, HasSubstr(c.says)) << c.text;
    EXPECT_THAT(problem, HasSubstr(File().string())) << c.text;
  }
}

TEST(WindowSizeOption, TakesWidthByHeightAndRefusesTheRest) {
  const auto parsed = ParseCommandLine({"--headless", "--size", "1024x768"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  ASSERT_TRUE(parsed.options->windowSize);
  EXPECT_EQ(*parsed.options->windowSize, (WindowSize{1024, 768}));
  EXPECT_FALSE(ParseCommandLine({}).options->windowSize);
  EXPECT_FALSE(ParseCommandLine({}).options->windowModeGiven);
  EXPECT_TRUE(ParseCommandLine({"--window", "windowed"}).options->windowModeGiven);
  // Most of these break the shape of digits, x, digits. 0x768 and 99999x768 have the right shape
  // and are refused for their range.
  for (const char* bad : {"1024", "1024x", "x768", "0x768", "1024x-5", "axb", "99999x768", "1024x768x2", "1e3x768"}) {
    const auto refused = ParseCommandLine({"--size", bad});
    EXPECT_FALSE(refused.options) << bad;
    EXPECT_THAT(refused.error, HasSubstr(fmt::format("option --size: '{}'", bad)));
  }
}

// A mode change may come with no resize event (no window manager): the renderer must still
// end up with the drawable size, and the windowed size must come back afterwards.
TEST(WindowModes, TheRendererFollowsTheDrawableSizeThroughEveryModeChange) {
  // SDL chooses its video driver when video starts, so this must come before Open. The last
  // argument replaces a value already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions options;
  options.hidden = true;
  options.size = WindowSize{800, 600};
  options.vsync = VsyncMode::Off;
  std::string error;
  std::unique_ptr<SdlPlatform> platform = SdlPlatform::Open(options, error);
  if (!platform) GTEST_SKIP() << "no GL on the offscreen driver: " << error;
  NullRenderer renderer;  // starts at 1280 x 720, as the window did not
  platform->FollowDrawableSize(renderer);
  EXPECT_EQ(renderer.screenSize(), Vec2(800, 600));

  // Borderless goes straight to Fullscreen, so the windowed size has to survive two changes in a
  // row before the window returns to it. The second round shows that it can be restored more than
  // once.
  const WindowMode cycle[] = {WindowMode::Borderless, WindowMode::Fullscreen, WindowMode::Windowed,
                              WindowMode::Fullscreen, WindowMode::Windowed};
  for (const WindowMode mode : cycle) {
    platform->SetWindowMode(mode);
    // Events are dropped before the renderer is updated, so the new size has to come from asking
    // the platform and not from a resize event.
    platform->DiscardEvents();
    platform->FollowDrawableSize(renderer);
    const std::string what(WindowModeName(mode));
    EXPECT_EQ(renderer.screenSize(), platform->drawableSize()) << what;
    EXPECT_EQ(platform->settings().mode, mode);
    EXPECT_EQ(platform->settings().size, (WindowSize{800, 600})) << "the windowed size is kept " << what;
    if (mode == WindowMode::Windowed) {
      EXPECT_EQ(renderer.screenSize(), Vec2(800, 600)) << "back to its own size";
    }
  }
}

}  // namespace
}  // namespace engine::test
