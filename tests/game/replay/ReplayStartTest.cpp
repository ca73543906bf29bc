// A recording that starts while the player holds input (a pad's A button still down from the
// menu, a stick pushed, a key mid-burst) replays to the same states: the journal starts from the
// input's state as well as the clock's. Played from a bare start, the same journal diverges.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/ReplayFile.h"
#include "engine/app/ReplayRecorder.h"
#include "game/core/SaveKeys.h"
#include "game/core/SharedTypes.h"
#include "game/replay/GameReplays.h"
#include "tests/game/replay/ReplayTestSupport.h"

namespace game {
namespace {

using namespace engine;

std::unique_ptr<Engine> MakeEngine() {
  EngineOptions options = test::GameOptions();
  options.memoryPrefs = true;
  return std::make_unique<Engine>(std::move(options));
}

// The checks a journal's playback computes, from its own start or from `start`.
std::vector<std::uint64_t> Play(const InputJournal& journal, const JournalStart& start) {
  auto engine = MakeEngine();
  std::string error;
  EXPECT_TRUE(engine->RestoreJournalStart(start, error)) << error;
  EXPECT_TRUE(engine->scenes().LoadNow(journal.Tag("scene")));
  JournalPlayer player(journal);
  std::vector<std::uint64_t> hashes;
  std::size_t next = 0;
  for (std::int64_t f = 0; !player.finished(f); ++f) {
    player.QueueFrame(f, engine->input());
    engine->RunFrame(player.FrameStep(f));
    if (next < journal.checks.size() && journal.checks[next].frame == f) {
      hashes.push_back(engine->options().replay.stateHash(*engine));
      ++next;
    }
  }
  return hashes;
}

TEST(ReplayStart, InputHeldWhenTheRecordingStartsIsHeldInTheReplay) {
  InputJournal journal;
  {
    auto engine = MakeEngine();
    engine->prefs().SetInt(keys::GameType, static_cast<std::int32_t>(GameMode::CIRCUIT));
    // The player holds thrust and pushes the stick in the last frames before the level.
    engine->input().Queue(InputEvent::KeyDown(Key::Space));
    engine->input().Queue(InputEvent::Analog("Horizontal", 0.4f));
    for (int i = 0; i < 3; ++i) engine->RunFrame(1.0 / 60.0);
    // A second press of a burst still waits in the queue when the level loads.
    engine->input().Queue(InputEvent::KeyDown(Key::H));
    engine->input().Queue(InputEvent::KeyUp(Key::H));
    engine->input().Queue(InputEvent::KeyDown(Key::H));
    ReplayRecorder recorder(*engine, ReplayRecorder::Span::WholeRun, [&journal](InputJournal&& j) { journal = std::move(j); });
    recorder.StartRun("Park", 99);
    ASSERT_TRUE(engine->scenes().LoadNow("Park"));
    for (int i = 0; i < 150; ++i) {
      engine->RunFrame(1.0 / 60.0 + (i % 3) * 1e-4);
      recorder.AfterFrame();
    }
    recorder.Finish();
  }
  ASSERT_EQ(journal.checks.size(), 3u);
  EXPECT_EQ(journal.start.input.held, std::vector<KeyCodeValue>{Key::Space});
  EXPECT_FALSE(journal.start.input.pending.empty());

  // Through the file, as a replay is kept.
  std::string error;
  const std::optional<InputJournal> read = DecodeReplay(EncodeReplay(journal), error);
  ASSERT_TRUE(read) << error;
  std::vector<std::uint64_t> recorded;
  for (const JournalCheck& c : journal.checks) recorded.push_back(c.value);
  EXPECT_EQ(Play(*read, read->start), recorded);

  JournalStart bare = read->start;
  bare.input = Input::State{};
  EXPECT_NE(Play(*read, bare), recorded) << "the held input matters to the flight";
}

}  // namespace
}  // namespace game
