// Watching a replay in its own engine: scrubbing forward and back, any speed, and pausing land on
// the states straight playback reaches (the recorded checks among them); the player's preference
// file is not touched; a replay that cannot be played is refused with a message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/replay/ReplayTestSupport.h"
#include "engine/app/ReplayFile.h"
#include "engine/app/ReplayPlayback.h"
#include "game/replay/GameReplays.h"
#include "tests/support/RunProgram.h"

namespace game {
namespace {

using engine::ReplayPlayback;
using test::GameOptions;
using test::ReadBytes;
using testing::HasSubstr;

// Thrust, a bank and a stick: a flight whose state changes every frame.
constexpr const char* kFlight =
    "at 0.2 key down Space\n"
    "at 0.5 axis Vertical 0.7\n"
    "at 0.9 key down D\n"
    "at 1.4 key up D\n"
    "at 1.6 joystick \"Right Joystick\" 0.5 -0.3\n"
    "at 2.2 joystick \"Right Joystick\" 0 0\n"
    "at 2.4 key up Space\n"
    "at 3.0 quit\n";

// Runs the same stateHash hook that fills in a journal's checks, so a value from here can be
// compared directly with a recorded check.
std::uint64_t Hash(ReplayPlayback& playback) { return playback.engine().options().replay.stateHash(playback.engine()); }

class ReplayPlaybackTest : public testing::Test {
 protected:
  // One recorded time trial for every test: recording runs the game binary once.
  static void SetUpTestSuite() {
    dir_ = testing_support::MakeTempDir("replay-playback");
    const auto recorded = test::RecordParkTrial(dir_, kFlight);
    // A failed ASSERT only leaves this function. journal_ then stays null, and SetUp turns that
    // into a failure of each test instead of a null dereference.
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    std::string error;
    auto journal = engine::ReadReplayFile(dir_ + "/game.replay", error);
    ASSERT_TRUE(journal) << error;
    // Held by raw pointer because it is shared by the whole suite. TearDownTestSuite deletes it,
    // which is harmless if it was never set.
    journal_ = new engine::InputJournal(std::move(*journal));
  }
  static void TearDownTestSuite() {
    delete journal_;
    journal_ = nullptr;
    std::filesystem::remove_all(dir_);
  }
  void SetUp() override { ASSERT_NE(journal_, nullptr); }

  static std::unique_ptr<ReplayPlayback> Open(engine::EngineOptions options = GameOptions()) {
    std::string error;
    // The shared journal is passed without std::move, so the next test still finds it whole.
    auto playback = ReplayPlayback::Open(*journal_, std::move(options), error);
    EXPECT_TRUE(playback) << error;
    return playback;
  }
  // The state after `frames` frames of straight playback.
  static std::uint64_t StraightHash(std::int64_t frames) {
    // A fresh playback for each call: it has only ever gone forward, so no earlier seek can colour
    // the reference hash.
    auto playback = Open();
    std::string error;
    EXPECT_TRUE(playback->SeekFrame(frames, error)) << error;
    return Hash(*playback);
  }

  static inline std::string dir_;
  static inline engine::InputJournal* journal_ = nullptr;
};

TEST_F(ReplayPlaybackTest, StraightPlaybackReachesTheRecordedChecks) {
  ASSERT_GE(journal_->checks.size(), 3u);
  auto playback = Open();
  std::string error;
  // SeekFrame counts frames already played, while a check names the frame it closes. A check on
  // frame 59 is therefore read after seeking to 60.
  for (const engine::JournalCheck& check : journal_->checks) {
    // A check is taken at the end of its frame.
    ASSERT_TRUE(playback->SeekFrame(check.frame + 1, error)) << error;
    EXPECT_EQ(Hash(*playback), check.value) << "frame " << check.frame;
  }
  // The last check belongs to the last frame, so one past it is the end of the replay.
  EXPECT_TRUE(playback->finished());
  EXPECT_DOUBLE_EQ(playback->seconds(), playback->lengthSeconds());
}

TEST_F(ReplayPlaybackTest, ScrubbingForwardAndBackLandsOnStraightPlaybackStates) {
  const std::int64_t length = journal_->frameCount();
  // Each n is at most half the length, so 2 * n stays inside the replay: with 181 frames, length /
  // 2 is 90 and the far seek goes to 180.
  for (const std::int64_t n : {std::int64_t{20}, length / 3, length / 2}) {
    const std::uint64_t straight = StraightHash(n);
    auto playback = Open();
    std::string error;
    ASSERT_TRUE(playback->SeekFrame(2 * n, error)) << error;
    const std::uint64_t ahead = Hash(*playback);
    // Without this the test could pass on a flight that stands still, where a seek back that did
    // nothing would give the same hash.
    EXPECT_NE(ahead, straight) << "the flight moved between frames " << n << " and " << 2 * n;
    ASSERT_TRUE(playback->SeekFrame(n, error)) << error;
    EXPECT_EQ(playback->frame(), n);
    EXPECT_EQ(Hash(*playback), straight) << "back to frame " << n;
    // And forward again from there.
    ASSERT_TRUE(playback->SeekFrame(2 * n, error)) << error;
    // Getting the first hash again shows that the seek back rewound the input along with the
    // state.
    EXPECT_EQ(Hash(*playback), ahead) << "forward again to frame " << 2 * n;
  }
}

TEST_F(ReplayPlaybackTest, TheProgressBarScrubsByTimeAndClampsToTheReplay) {
  auto playback = Open();
  std::string error;
  ASSERT_TRUE(playback->SeekFraction(0.5, error)) << error;
  // A seek lands on a whole frame, so half the length can be missed by up to one frame step.
  EXPECT_NEAR(playback->seconds(), playback->lengthSeconds() / 2, journal_->frameSteps.front());
  ASSERT_TRUE(playback->SeekFraction(7.0, error)) << error;
  EXPECT_TRUE(playback->finished());
  ASSERT_TRUE(playback->SeekFraction(-1.0, error)) << error;
  EXPECT_EQ(playback->frame(), 0);
  // NaN lies beyond neither end, so it cannot be clamped like 7.0 and -1.0. It is refused, and the
  // place stays where the last good seek put it.
  EXPECT_FALSE(playback->SeekFraction(std::nan(""), error));
  EXPECT_THAT(error, HasSubstr("not a number"));
  EXPECT_EQ(playback->frame(), 0);
}

TEST_F(ReplayPlaybackTest, SpeedsAndPausesPlayAtTheirRateAndReachTheSameStates) {
  const double step = journal_->frameSteps.front();
  for (const double speed : ReplayPlayback::kSpeeds) {
    auto playback = Open();
    ASSERT_TRUE(playback->SetSpeed(speed));
    // Uneven watching: a display's frames are not the replay's.
    std::vector<std::pair<std::int64_t, std::uint64_t>> seen;
    // Stops early if the replay ends, which is why the expected time below is capped at the
    // replay's length.
    for (int i = 0; i < 40 && !playback->finished(); ++i) {
      playback->Advance(i % 3 == 0 ? 0.023 : 0.011);
      seen.emplace_back(playback->frame(), Hash(*playback));
      if (i == 10) {
        playback->SetPaused(true);
        const std::int64_t at = playback->frame();
        // Half a second passes while paused. It is left out of the watched time below, so it must
        // not be caught up after resuming either.
        playback->Advance(0.5);
        EXPECT_EQ(playback->frame(), at) << "a paused replay stands still";
        playback->SetPaused(false);
      }
    }
    // i % 3 == 0 holds for 14 of the 40 values (0, 3, up to 39), leaving 26 short frames: 0.322 +
    // 0.286 = 0.608 s. At 4x that is 2.432 s of replay, at 0.25x 0.152 s.
    const double watched = 14 * 0.023 + 26 * 0.011;
    EXPECT_NEAR(playback->seconds(), std::min(watched * speed, playback->lengthSeconds()), step) << speed;
    auto straight = Open();
    std::string error;
    // The frames in seen never go down, so one straight playback can visit them in order without
    // seeking back. At slow speeds the same frame may turn up several times.
    for (const auto& [frame, hash] : seen) {
      ASSERT_TRUE(straight->SeekFrame(frame, error)) << error;
      EXPECT_EQ(Hash(*straight), hash) << "speed " << speed << ", frame " << frame;
    }
  }
}

TEST_F(ReplayPlaybackTest, SpeedsStepThroughTheSetAndRefuseOthers) {
  auto playback = Open();
  EXPECT_FALSE(playback->SetSpeed(3.0));
  EXPECT_FALSE(playback->SetSpeed(std::nan("")));
  // Both refusals leave the speed at its starting value.
  EXPECT_EQ(playback->speed(), 1.0);
  playback->FasterOrSlower(1);
  EXPECT_EQ(playback->speed(), 2.0);
  // Steps past either end of the set stop at its last speed: 5 up from 2 gives 4, and 9 down from
  // 0.5 gives 0.25.
  playback->FasterOrSlower(5);
  EXPECT_EQ(playback->speed(), 4.0);
  // Three steps down from 4 pass 2 and 1 and end at 0.5.
  playback->FasterOrSlower(-3);
  EXPECT_EQ(playback->speed(), 0.5);
  playback->FasterOrSlower(-9);
  EXPECT_EQ(playback->speed(), 0.25);
}

TEST_F(ReplayPlaybackTest, WatchingLeavesThePlayersPreferenceFileAsItWas) {
  const std::string prefs = dir_ + "/player-prefs.toml";
  testing_support::WriteFile(prefs, "[int]\nCredits = 1234\nGameType = 0\n[float]\n");
  const std::string before = ReadBytes(prefs);
  // The time of the last write also catches a file rewritten with the very same bytes.
  const auto modified = std::filesystem::last_write_time(prefs);
  {
    // The playback lives only in this block, so anything it might write while closing down is done
    // before the file is compared.
    engine::EngineOptions options = GameOptions();
    options.prefsFile = prefs;
    auto playback = Open(std::move(options));
    std::string error;
    ASSERT_TRUE(playback->SeekFrame(journal_->frameCount(), error)) << error;
    // Going back is tried as well as playing to the end, since either could touch the preferences.
    ASSERT_TRUE(playback->SeekFrame(10, error)) << error;
    // The replay runs on its own saved state, not the player's.
    EXPECT_NE(playback->engine().prefs().GetInt("Credits"), 1234);
  }
  EXPECT_EQ(ReadBytes(prefs), before);
  EXPECT_EQ(std::filesystem::last_write_time(prefs), modified);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/replays")) << "watching keeps no recording";
}

TEST_F(ReplayPlaybackTest, AReplayThatCannotBePlayedIsRefusedWithAMessage) {
  struct Case {
    const char* name;
    void (*spoil)(engine::InputJournal&);
    const char* says;
  } cases[] = {
      {"no scene", [](engine::InputJournal& j) { j.tags.clear(); }, "names no scene"},
      {"unknown scene", [](engine::InputJournal& j) { j.SetTag("scene", "Nowhere"); }, "Nowhere"},
      {"no window", [](engine::InputJournal& j) { j.start.windowSize = {0.0f, 720.0f}; }, "window size"},
  };
  for (const Case& c : cases) {
    // Each case spoils its own copy, so the refusal can only come from that one change.
    engine::InputJournal journal = *journal_;
    c.spoil(journal);
    std::string error;
    EXPECT_EQ(ReplayPlayback::Open(std::move(journal), GameOptions(), error), nullptr) << c.name;
    EXPECT_THAT(error, HasSubstr(c.says)) << c.name;
  }
}

}  // namespace
}  // namespace game
