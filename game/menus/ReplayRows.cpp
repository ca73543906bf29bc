/*
 * Builds the Replays panel's rows from what the replay store returns. ReplayRows puts a time
 * trial's best run first, then the listed games, and gathers the problems from both look-ups so
 * that the unreadable files come last.
 */
#include "game/menus/ReplayRows.h"

#include <fmt/format.h>

#include "game/replay/ReplayStore.h"

namespace game {

namespace {

// A store problem reads "FILE: reason" with the whole path; the row has room for the file's
// name only.
std::string ShortProblem(const std::string& problem) {
  // The blank is part of the search, so the colon of a drive letter is passed over:
  // "C:/kept/7.dat: too short" becomes "7.dat: too short". Text without such a colon is returned
  // whole.
  const std::size_t colon = problem.find(": ");
  if (colon == std::string::npos) return problem;
  const std::filesystem::path file(problem.substr(0, colon));
  return file.filename().string() + problem.substr(colon);
}

ReplayRow GameRow(const ReplayInfo& info, GameMode mode, bool best) {
  ReplayRow row;
  row.file = info.file;
  row.best = best;
  row.title = best ? ReplayModeCaption(mode) : fmt::format("{}  #{}", ReplayModeCaption(mode), info.number);
  row.figures = fmt::format("SCORE {}   TIME {}", info.score, FormatClock(info.clock));
  if (best) {
    row.status = "BEST";
  } else if (mode == GameMode::TIMETRIAL) {
    row.status = info.finished ? "FINISHED" : "NOT FINISHED";
  }
  return row;
}

// The row's file stays empty, and that alone marks it as unreadable.
ReplayRow BrokenRow(const std::string& problem) {
  ReplayRow row;
  row.title = "UNREADABLE";
  row.figures = ShortProblem(problem);
  return row;
}

}  // namespace

std::string ReplayModeCaption(GameMode mode) {
  switch (mode) {
    case GameMode::CIRCUIT:
      return "CIRCUIT";
    case GameMode::RANDOM:
      return "RANDOM";
    case GameMode::TIMETRIAL:
      return "TIME TRIAL";
    // FREE shares the return below with values outside the enumeration, so each path returns a
    // caption.
    case GameMode::FREE:
      break;
  }
  return "FREE FLIGHT";
}

std::vector<ReplayRow> ReplayRows(const ReplayStore& store, std::string_view level, GameMode mode) {
  std::vector<ReplayRow> rows;
  std::vector<std::string> problems;
  if (mode == GameMode::TIMETRIAL) {
    std::string problem;
    // An absent best run without a problem text is not an error and adds no row.
    if (const std::optional<ReplayInfo> best = store.BestTimeTrial(level, &problem)) {
      rows.push_back(GameRow(*best, mode, true));
    } else if (!problem.empty()) {
      problems.push_back(problem);
    }
  }
  for (const ReplayInfo& info : store.List(level, mode, &problems)) rows.push_back(GameRow(info, mode, false));
  for (const std::string& problem : problems) rows.push_back(BrokenRow(problem));
  return rows;
}

}  // namespace game
