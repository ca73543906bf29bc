#pragma once
// The replays kept in the player's data folder (beside the preferences), per level and mode:
//
//   replays/<Level>/<mode>/game-000042.replay   the last ten games of each mode (higher: newer)
//   replays/<Level>/timetrial/best.replay       the fastest finished time trial of the level
//
// <Level> is the level's scene name ("Park"), <mode> the --mode spelling ("circuit", "random",
// "timetrial"). A recording's tags say which: "level", "mode", and at its end "score",
// "seconds" (the clock) and "finished" ("1" for a time trial flown to its last goal).
// Files are written atomically, as the preferences are; older games are pruned as new ones
// come.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputJournal.h"
#include "game/core/SharedTypes.h"

namespace game {

struct ReplayInfo {
  std::filesystem::path file;
  std::string level;
  GameMode mode = GameMode::CIRCUIT;
  std::int64_t number = 0;  // the running number; 0 for the best time trial
  std::vector<std::pair<std::string, std::string>> tags;
  std::int64_t frames = 0;
  double seconds = 0.0;  // the recording's length in real (unscaled) seconds
  std::int32_t score = 0;
  std::int32_t clock = 0;  // the game clock at the end: seconds left, or a trial's time
  bool finished = false;   // a time trial flown to its last goal
};

class ReplayStore {
 public:
  static constexpr std::size_t kGamesKeptPerMode = 10;

  explicit ReplayStore(std::filesystem::path root) : root_(std::move(root)) {}
  // The store beside a preference file: <its folder>/replays.
  static std::filesystem::path RootBeside(const std::filesystem::path& prefsFile);
  const std::filesystem::path& root() const { return root_; }

  // Keeps a finished game's recording: as the newest game of its level and mode (older ones
  // beyond ten removed) and, for a finished time trial faster than the best, as the best too.
  // Returns the file written, or nothing with `error` set (a recording without a known level
  // and mode, a folder or file that cannot be written).
  std::optional<std::filesystem::path> Keep(const engine::InputJournal& journal, std::string& error);

  // The games of a level and mode, newest first (the best trial is not among them); files that
  // cannot be read are left out and named in `problems`.
  std::vector<ReplayInfo> List(std::string_view level, GameMode mode, std::vector<std::string>* problems = nullptr) const;
  // The best time trial of a level, when there is one that reads.
  std::optional<ReplayInfo> BestTimeTrial(std::string_view level, std::string* problem = nullptr) const;
  // A replay to play; `error` is "FILE: problem".
  static std::optional<engine::InputJournal> Load(const std::filesystem::path& file, std::string& error);
  // What the store lists about a recording.
  static ReplayInfo Describe(const engine::InputJournal& journal);

 private:
  std::filesystem::path Folder(std::string_view level, GameMode mode) const;
  std::filesystem::path root_;
};

// "circuit", "random", "timetrial" (the --mode spelling); empty for free flight.
std::string_view ReplayModeName(GameMode mode);
std::optional<GameMode> ReplayModeFromName(std::string_view name);

}  // namespace game
