// A gamepad pulled out and plugged in again during a whole game, through the game binary and
// the runner's pad commands: the game pauses with its notice, and resumes when a pad comes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/RunProgram.h"

namespace {

using testing::ElementsAre;
using testing_support::RunProgram;

TEST(PadRun, APadPulledOutInFlightPausesTheGameUntilOneIsPluggedIn) {
  const std::string dir = testing_support::MakeTempDir("pads");
  testing_support::WriteFile(dir + "/script.txt", R"(at 0.5 pad connect 0
at 0.6 key down JoystickButton0
at 1 pad disconnect 0
at 1.5 print "Game Manager" GameManager.Paused
at 1.5 print "Pause Panel"
at 1.5 print "Pause Panel Notice" Text.text
at 2 pad connect 1
at 2.5 print "Game Manager" GameManager.Paused
at 2.5 print "Pause Panel Notice" Text.text
at 2.5 print "HUD Message" Text.text
at 2.6 quit
)");
  auto r = RunProgram(DRONE_GAME_BINARY, {"--headless", "--scene", "Park", "--mode", "circuit", "--script",
                                          dir + "/script.txt", "--prefs", dir + "/prefs.toml", "--seed",
                                          "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.Lines("field Game Manager "),
              ElementsAre(testing::HasSubstr("= true"), testing::HasSubstr("= false")));
  EXPECT_THAT(r.Lines("object Pause Panel "), ElementsAre(testing::HasSubstr("active=1")));
  EXPECT_THAT(r.Lines("field Pause Panel Notice "),
              ElementsAre(testing::HasSubstr("Gamepad disconnected"), testing::EndsWith("= ")));
  EXPECT_THAT(r.Lines("field HUD Message "), ElementsAre(testing::HasSubstr("Gamepad connected")));
  std::filesystem::remove_all(dir);
}

}  // namespace
