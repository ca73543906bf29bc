/*
 * Starts child processes that re-simulate the stored best time trials and turns their exit codes
 * into verdicts. Check fills a level's entry and starts its child; Poll later collects the exit
 * code and hands it to Finish, which settles the verdict and loads the ghost. They share the
 * entries map, keyed by level name, where a non-null child marks a check whose result has not been
 * collected yet.
 */
#include "game/replay/RecordChecks.h"

#include <system_error>

#include "game/core/SharedTypes.h"
#include "game/gameplay/GhostRunFile.h"
#include "game/replay/ReplayStore.h"

namespace game {

namespace fs = std::filesystem;

namespace {
// The runner's --replay exit codes.
constexpr int kReplayMatches = 0;

constexpr Level kLevels[] = {Level::Park, Level::Industrial, Level::Hills, Level::Skatepark, Level::Forest};

// The child writes to "best.ghost.new", so an existing best.ghost stays untouched until Finish
// accepts the new run.
fs::path Unconfirmed(const fs::path& ghost) { return fs::path(ghost.string() + ".new"); }
}  // namespace

std::shared_ptr<RecordChecks> RecordChecks::Current;

RecordChecks::RecordChecks(fs::path storeRoot, fs::path program, std::vector<std::string> programArgs)
    : root_(std::move(storeRoot)), program_(std::move(program)), programArgs_(std::move(programArgs)) {}

RecordChecks::~RecordChecks() = default;  // children still running are stopped by their handles

// Builds the same <root>/<level>/timetrial folder as ReplayStore::Folder; the two must change
// together for the ghost to stay beside best.replay.
fs::path RecordChecks::GhostFile(std::string_view level) const {
  return root_ / std::string(level) / std::string(ReplayModeName(GameMode::TIMETRIAL)) / "best.ghost";
}

void RecordChecks::Check(std::string_view level) {
  auto [it, added] = entries_.try_emplace(std::string(level));
  Entry& entry = it->second;
  entry.child.reset();  // a check of an older best has nothing more to say
  const std::optional<ReplayInfo> best = ReplayStore(root_).BestTimeTrial(level);
  if (!best) {
    entry.verdict = RecordVerdict::None;
    entry.ghost = nullptr;
    return;
  }
  // Set before the early returns below, so VerdictForTime can match this time even when no child
  // runs.
  entry.clock = best->clock;
  if (!best->finished) {
    entry.verdict = RecordVerdict::Unverified;
    return;
  }
  if (!engine::ChildProcess::Supported() || program_.empty()) {
    entry.verdict = RecordVerdict::CannotCheck;
    return;
  }
  const fs::path ghost = Unconfirmed(GhostFile(level));
  std::error_code ec;
  // A file left by an earlier, interrupted check must go, or Finish could take it for this run's
  // ghost.
  fs::remove(ghost, ec);
  auto child = std::make_unique<engine::ChildProcess>();
  std::string error;
  std::vector<std::string> args = programArgs_;
  args.insert(args.end(), {"--headless", "--replay", best->file.string(), "--ghost-out", ghost.string()});
  if (!child->Start(program_, args, error)) {
    entry.verdict = RecordVerdict::CannotCheck;
    return;
  }
  entry.verdict = RecordVerdict::Checking;
  entry.child = std::move(child);
}

void RecordChecks::CheckAll() {
  for (Level level : kLevels) Check(LevelName(level));
}

bool RecordChecks::Poll() {
  bool running = false;
  for (auto& [level, entry] : entries_) {
    if (!entry.child) continue;
    if (const std::optional<int> code = entry.child->Poll()) {
      // Released first, so the next Poll does not collect the same exit again.
      entry.child.reset();
      Finish(level, entry, *code);
      if (verdictReached) verdictReached(level, entry.verdict, *code);
    } else {
      running = true;
    }
  }
  return running;
}

void RecordChecks::Finish(const std::string& level, Entry& entry, int exitCode) {
  const fs::path ghost = GhostFile(level);
  const fs::path fresh = Unconfirmed(ghost);
  std::error_code ec;
  if (exitCode != kReplayMatches) {
    // Diverged (3), unreadable (2) or worse: the record stays, marked, and keeps no ghost.
    entry.verdict = RecordVerdict::Unverified;
    entry.ghost = nullptr;
    fs::remove(fresh, ec);
    return;
  }
  entry.verdict = RecordVerdict::Verified;
  if (fs::exists(fresh, ec)) fs::rename(fresh, ghost, ec);
  GhostFileResult loaded = LoadGhostRun(ghost);
  // A ghost that does not load leaves the record Verified, but BestRun then returns null.
  entry.ghost = loaded.run ? std::make_shared<const GhostRun>(std::move(*loaded.run)) : nullptr;
}

RecordVerdict RecordChecks::Verdict(std::string_view level) const {
  const auto it = entries_.find(level);
  return it == entries_.end() ? RecordVerdict::None : it->second.verdict;
}

// Levels can share a best time, so Verified wins at once and otherwise the first verdict other
// than Unverified, in level-name order, is kept. With Forest Checking and Park Verified, both at
// 61, the result is Verified.
RecordVerdict RecordChecks::VerdictForTime(std::int32_t seconds) const {
  RecordVerdict verdict = RecordVerdict::Unverified;
  for (const auto& [level, entry] : entries_) {
    if (entry.verdict == RecordVerdict::None || entry.clock != seconds) continue;
    if (entry.verdict == RecordVerdict::Verified) return entry.verdict;
    if (verdict == RecordVerdict::Unverified) verdict = entry.verdict;
  }
  return verdict;
}

std::shared_ptr<const GhostRun> RecordChecks::BestRun(std::string_view level) const {
  const auto it = entries_.find(level);
  // Check can leave an older ghost in the entry while a new check runs, so this verdict test is
  // what withholds it.
  if (it == entries_.end() || it->second.verdict != RecordVerdict::Verified) return nullptr;
  return it->second.ghost;
}

std::string_view RecordMark(RecordVerdict verdict) {
  switch (verdict) {
    case RecordVerdict::Verified:
      return "";
    case RecordVerdict::Checking:
      return " (checking)";
    case RecordVerdict::None:
    case RecordVerdict::Unverified:
    case RecordVerdict::CannotCheck:
      break;
  }
  return " (unverified)";
}

}  // namespace game
