#pragma once
// What the menu's Replays panel lists for one level and mode: the kept games newest first (in a
// time trial the level's best run before them) with their mode, score, clock and, for a trial,
// whether it was flown to the end; then the files that could not be read, with the reason.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/SharedTypes.h"

namespace game {

class ReplayStore;

struct ReplayRow {
  std::filesystem::path file;  // empty for a file that cannot be read
  std::string title;           // "CIRCUIT  #12", "TIME TRIAL  BEST", "UNREADABLE"
  std::string figures;         // "SCORE 120   TIME 1:05", or the reason a file cannot be read
  std::string status;          // "FINISHED" / "NOT FINISHED" for a trial, "BEST", or empty
  bool best = false;
  bool readable() const { return !file.empty(); }
};

std::vector<ReplayRow> ReplayRows(const ReplayStore& store, std::string_view level, GameMode mode);

// The mode as the panel names it: "CIRCUIT", "RANDOM", "TIME TRIAL".
std::string ReplayModeCaption(GameMode mode);

// The message shown when a level and mode keep no replays.
inline constexpr std::string_view kNoReplaysYet =
    "No replays yet: every circuit, random and time-trial game is kept here.";

}  // namespace game
