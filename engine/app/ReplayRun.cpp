/*
 * Replays a recording headless to see whether the game still reaches the same states. The recorded
 * input and time steps go into a fresh engine frame by frame, and its state hash is compared with
 * the recorded one at the frames that have a check. Hashes and the engine's log lines go to
 * stdout, while faults and divergence go to stderr.
 */
#include "engine/app/ReplayRun.h"

#include <cstdio>

#include <fmt/format.h>

#include "engine/app/ReplayFile.h"
#include "engine/app/ReplayPlayback.h"

namespace engine {

namespace {

void Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

int RunReplay(const CommandLine& options, EngineOptions engineOptions) {
  const std::string file = options.replay.string();
  std::string error;
  const std::optional<InputJournal> journal = ReadReplayFile(options.replay, error);
  if (!journal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // A journal without checks still plays when there is no hook; this test is what lets the loop
  // call stateHash without looking.
  if (!engineOptions.replay.stateHash && !journal->checks.empty()) {
    std::fprintf(stderr, "%s: this program has no state checks to compare\n", file.c_str());
    return 2;
  }

  engineOptions.headless = true;
  engineOptions.logSink = [](std::string_view line) { Print(fmt::format("log {}", line)); };
  std::function<void(Engine&)> programOptions = std::move(engineOptions.beforeFirstScene);
  Engine engine(ReplayEngineOptions(std::move(engineOptions), *journal));
  // The program's own options first (--ghost-out), so the replay's saved state has the last word.
  if (programOptions) programOptions(engine);
  if (!StartReplay(engine, *journal, error)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return 2;
  }

  JournalPlayer player(*journal);
  std::size_t nextCheck = 0;
  int exitCode = 0;
  for (std::int64_t frame = 0; !player.finished(frame); ++frame) {
    player.QueueFrame(frame, engine.input());
    engine.RunFrame(player.FrameStep(frame));
    // Checks are taken in the order recorded: with checks at frames 59 and 119, frames 0 to 58 run
    // without hashing.
    if (nextCheck >= journal->checks.size() || journal->checks[nextCheck].frame != frame) continue;
    const std::uint64_t recorded = journal->checks[nextCheck++].value;
    const std::uint64_t now = engine.options().replay.stateHash(engine);
    Print(fmt::format("hash {} {:016x}", frame, now));
    // Later frames build on the state that differs, so their hashes would tell nothing more.
    if (now != recorded) {
      std::fprintf(stderr, "%s: the replay diverges at frame %lld (state hash %016llx, recorded %016llx)\n",
                   file.c_str(), static_cast<long long>(frame), static_cast<unsigned long long>(now),
                   static_cast<unsigned long long>(recorded));
      exitCode = 3;
      break;
    }
  }
  std::fflush(stdout);
  return exitCode;
}

}  // namespace engine
