#pragma once
// Self-checking records. A time trial's best time counts as verified only once its replay
// (ReplayStore::BestTimeTrial) re-simulates headless, in a child run of this program
// (`--replay FILE --ghost-out GHOST`), to the same state hashes up to its last frame: the same
// finish in the same number of frames. The check never stalls the game: Check() starts the child,
// Poll() (every frame) picks up its exit code. Verdicts are kept in memory only, so every start
// checks the stored bests again; records are never deleted, only shown as unverified.
//
// The same run writes the best run as a ghost file beside the replay (best.ghost): once the check
// passes, that is the ghost a time trial of the level flies against.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/ChildProcess.h"
#include "game/gameplay/GhostRunSource.h"

namespace game {

enum class RecordVerdict {
  None,         // no best time trial stored for the level
  Checking,     // its replay is being re-simulated
  Verified,     // it re-simulated to the same finish
  Unverified,   // its replay is missing, unreadable or diverges
  CannotCheck,  // this platform runs no child programs: left unverified
};

class RecordChecks final : public GhostRunSource {
 public:
  // `storeRoot`: the ReplayStore's folder; `program`: the binary that re-simulates (this one),
  // given `programArgs` first (the --content folders this run was started with).
  RecordChecks(std::filesystem::path storeRoot, std::filesystem::path program,
               std::vector<std::string> programArgs = {});
  ~RecordChecks() override;

  // The checker of the running game (none: records stay unchecked, e.g. headless runs).
  static std::shared_ptr<RecordChecks> Current;

  // Optional: told of each check that ended, with the child's exit code (the game logs it).
  std::function<void(const std::string& level, RecordVerdict verdict, int exitCode)> verdictReached;

  // Starts checking the level's best time trial (again, when one runs: it is started anew).
  void Check(std::string_view level);
  // Checks every level's stored best.
  void CheckAll();
  // Picks up checks that ended; never blocks. True while any still runs.
  bool Poll();

  RecordVerdict Verdict(std::string_view level) const;
  // The verdict on a time trial's best time of `seconds`, wherever it was flown: the verdict of
  // the level whose best replay ended on that time (Unverified when none did).
  RecordVerdict VerdictForTime(std::int32_t seconds) const;

  // GhostRunSource: the verified best run of the level, or none (not yet, or not verified).
  std::shared_ptr<const GhostRun> BestRun(std::string_view level) const override;

  // The ghost file kept beside a level's best replay.
  std::filesystem::path GhostFile(std::string_view level) const;

 private:
  struct Entry {
    RecordVerdict verdict = RecordVerdict::None;
    std::int32_t clock = 0;  // the best replay's final time
    std::unique_ptr<engine::ChildProcess> child;
    std::shared_ptr<const GhostRun> ghost;
  };
  void Finish(const std::string& level, Entry& entry, int exitCode);

  std::filesystem::path root_;
  std::filesystem::path program_;
  std::vector<std::string> programArgs_;
  std::map<std::string, Entry, std::less<>> entries_;
};

// " (unverified)" and the like after a best time, by its verdict; empty when it is verified.
std::string_view RecordMark(RecordVerdict verdict);

}  // namespace game
