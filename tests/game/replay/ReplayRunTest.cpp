// Recorded games played back in a fresh process: every timed mode replays to the same state
// hashes; a replay with one event a frame late diverges and names the frame; files that are
// not whole replays are refused with a message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/app/ReplayFile.h"
#include "tests/support/RunProgram.h"

namespace {

using testing::HasSubstr;
using testing_support::ProgramResult;
using testing_support::RunProgram;

// A flight on every input the journal carries: keys, a held axis, a thumb on a joystick, the
// mouse and a finger on the screen.
constexpr const char* kFlight =
    "at 0.3 key down Space\n"
    "at 0.6 axis Vertical 0.7\n"
    "at 1.1 joystick \"Right Joystick\" 0.6 -0.2\n"
    "at 1.7 key up Space\n"
    "at 2.0 key down D\n"
    "at 2.4 mouse move 640 360\n"
    "at 2.5 touch down 3 900 200\n"
    "at 2.6 touch move 3 950 260\n"
    "at 2.7 touch up 3 950 260\n"
    "at 2.9 key up D\n"
    "at 3.0 joystick \"Right Joystick\" 0 0\n"
    "at 3.2 axis Vertical 0\n"
    "at 3.3 key down Space\n"
    "at 4.1 key up Space\n"
    "at 4.4 quit\n";

// The parameter is the game mode as the command line spells it. Each test records into a folder of
// its own.
class ReplayRun : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("replay-run"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Plays the script in a child process with a fixed seed. The preference file lies in the test's
  // folder, so a player's saved state cannot leak into the recording.
  ProgramResult Record(const std::string& level, const std::string& mode, const std::string& replay) {
    testing_support::WriteFile(Path("flight.txt"), kFlight);
    return RunProgram(DRONE_GAME_BINARY, {"--headless", "--scene", level, "--mode", mode, "--script",
                                          Path("flight.txt"), "--prefs", Path("prefs.toml"), "--seed", "11",
                                          "--record", replay});
  }
  // Passes nothing but the file: scene, mode, seed and input all have to come out of the replay.
  static ProgramResult Replay(const std::string& replay) {
    return RunProgram(DRONE_GAME_BINARY, {"--headless", "--replay", replay});
  }
  static engine::InputJournal ReadBack(const std::string& file) {
    std::string error;
    std::optional<engine::InputJournal> journal = engine::ReadReplayFile(file, error);
    EXPECT_TRUE(journal) << error;
    // On a failed read the test has already been marked as failed. The empty journal lets the
    // caller carry on to its own checks without reading an empty optional.
    return journal.value_or(engine::InputJournal{});
  }
  std::string dir_;
};

TEST_P(ReplayRun, ARecordedGameReplaysToTheSameStateHashesInAFreshProcess) {
  const std::string file = Path("game.replay");
  const ProgramResult recorded = Record("Park", GetParam(), file);
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const engine::InputJournal journal = ReadBack(file);
  EXPECT_EQ(journal.Tag("level"), "Park");
  EXPECT_EQ(journal.Tag("mode"), GetParam());
  EXPECT_EQ(journal.start.seed, 11u);
  // A check every game second of the 4.4 s and one at the end.
  ASSERT_EQ(journal.checks.size(), 5u);
  std::vector<std::string> expected;
  // Builds the exact line the program prints for a check, with the hash as 16 hex digits padded
  // with zeros. Comparing whole lines covers the frame numbers, the values and their order.
  for (const engine::JournalCheck& c : journal.checks) expected.push_back(fmt::format("hash {} {:016x}", c.frame, c.value));

  const ProgramResult replayed = Replay(file);
  EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_EQ(replayed.Lines("hash "), expected);
  // The flight changed the state between checks: the hashes are not all one value.
  std::set<std::uint64_t> distinct;
  for (const engine::JournalCheck& c : journal.checks) distinct.insert(c.value);
  // Four different values among five checks leaves room for two neighbours to agree while still
  // ruling out a hash that ignores the flight.
  EXPECT_GE(distinct.size(), 4u);
}

TEST_P(ReplayRun, AnEventMovedByOneFrameDivergesAndTheReplayNamesTheFrame) {
  const std::string file = Path("game.replay");
  ASSERT_EQ(Record("Park", GetParam(), file).exitCode, 0);
  engine::InputJournal journal = ReadBack(file);
  // The roll key a frame late: the drone banks a frame late.
  auto roll = std::find_if(journal.events.begin(), journal.events.end(), [](const engine::JournalEvent& e) {
    return e.event.type == engine::InputEvent::Type::KeyDown && e.event.key == engine::Key::D;
  });
  ASSERT_NE(roll, journal.events.end());
  // The script's next event comes at 2.4 s, so moving this one by a single frame keeps the events
  // in frame order.
  roll->frame += 1;
  // The first check after it is where the flight differs.
  auto check = std::find_if(journal.checks.begin(), journal.checks.end(),
                            [&](const engine::JournalCheck& c) { return c.frame >= roll->frame; });
  ASSERT_NE(check, journal.checks.end());
  // The checks ahead of this one still match and are printed, then the one that differs is printed
  // too. If it is at index 2, the replay gives three hash lines.
  const auto checksBefore = static_cast<std::size_t>(check - journal.checks.begin());
  std::string error;
  // Written by the normal writer, so the file itself is whole and the difference can only show up
  // while it plays.
  ASSERT_TRUE(engine::WriteReplayFile(Path("doctored.replay"), journal, error)) << error;

  const ProgramResult replayed = Replay(Path("doctored.replay"));
  // Exit code 3 means the replay ran and diverged. A file or command line that is refused gives 2,
  // as the refusal tests below expect.
  EXPECT_EQ(replayed.exitCode, 3) << replayed.err;
  const std::string frame = std::to_string(check->frame);
  EXPECT_THAT(replayed.err, HasSubstr(Path("doctored.replay") + ": the replay diverges at frame " + frame));
  EXPECT_THAT(replayed.Lines("hash "), testing::SizeIs(checksBefore + 1)) << "it stops at the first difference";
}

// Runs both tests above once for each mode, six runs in all.
INSTANTIATE_TEST_SUITE_P(EveryTimedMode, ReplayRun, testing::Values("circuit", "random", "timetrial"));

// A plain fixture without a mode parameter, since a refusal happens before any game is played.
class ReplayRefusal : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("replay-refusal"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(ReplayRefusal, CorruptTruncatedAndFutureFilesAreRefusedWithAMessage) {
  engine::InputJournal journal;
  journal.SetTag("scene", "Park");
  // Half a second of frames with no events or checks is enough, as the cases below only need bytes
  // that start out as a whole file.
  journal.frameSteps.assign(30, 1.0 / 60.0);
  const std::string good = engine::EncodeReplay(journal);
  std::string corrupt = good;
  // An XOR with a nonzero value is sure to change the byte, and the length stays the same, so this
  // case cannot be mistaken for a truncated file.
  corrupt[corrupt.size() - 3] = static_cast<char>(corrupt[corrupt.size() - 3] ^ 0x55);
  std::string future = good;
  // The byte at offset 8, right after the eight letters a replay file opens with, is what makes
  // the reader see a newer version.
  future[8] = 9;
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"corrupt", corrupt, "damaged"},
      {"truncated", good.substr(0, good.size() - 4), "truncated"},
      {"future", future, "a newer version of the game made it"},
      {"not a replay", "[prefs]\n", "not a replay file"},
  };
  for (const Case& c : cases) {
    const std::string file = dir_ + "/" + c.name + ".replay";
    testing_support::WriteFile(file, c.bytes);
    const ProgramResult r = RunProgram(DRONE_GAME_BINARY, {"--headless", "--replay", file});
    EXPECT_EQ(r.exitCode, 2) << c.name;
    // The message has to open with the file's path, so the player can tell which replay was
    // refused.
    EXPECT_THAT(r.err, HasSubstr(file + ": ")) << c.name;
    EXPECT_THAT(r.err, HasSubstr(c.says)) << c.name;
    // No hash line may appear: the file is turned down before a single check is reached.
    EXPECT_THAT(r.out, testing::Not(HasSubstr("hash "))) << c.name;
  }
}

TEST_F(ReplayRefusal, AReplayBringsItsOwnSceneAndInput) {
  // x.replay is never written. The expected message is about the options, so the clash has to be
  // reported ahead of the absent file.
  const ProgramResult r = RunProgram(DRONE_GAME_BINARY, {"--headless", "--replay", dir_ + "/x.replay", "--scene", "Park"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, HasSubstr("--replay plays the replay's own scene"));
}

}  // namespace
