/*
 * Keeps recordings as files, one folder per level and mode, and reads them back as ReplayInfo
 * summaries. Keep numbers and writes a new game, replaces the best time trial when it is beaten,
 * then prunes; List and BestTimeTrial load files and pass each journal through Describe. Nothing
 * is cached between calls: the folders hold all the state besides the root path. Level and mode
 * are checked before a folder path is built from them.
 */
#include "game/replay/ReplayStore.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include <fmt/format.h>

#include "engine/app/ReplayFile.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGamePrefix = "game-";
constexpr std::string_view kExtension = ".replay";
constexpr std::string_view kBestName = "best.replay";

bool KnownLevel(std::string_view name) {
  for (Level level : {Level::Park, Level::Industrial, Level::Hills, Level::Skatepark, Level::Forest}) {
    if (LevelName(level) == name) return true;
  }
  return false;
}

// The whole text must be one number: empty text, trailing characters or a value too large for 64
// bits all give 0.
std::int64_t IntTag(const engine::InputJournal& journal, const std::string& key) {
  const std::string text = journal.Tag(key);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

// The running number of "game-000042.replay"; nothing for other names.
std::optional<std::int64_t> GameNumber(const fs::path& file) {
  const std::string name = file.filename().string();
  // Prefix and extension take 12 characters, so a name needs at least one more between them.
  // "best.replay" fails on the prefix, which keeps the best trial out of listing and pruning.
  if (name.size() <= kGamePrefix.size() + kExtension.size() || name.rfind(kGamePrefix, 0) != 0 ||
      name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) != 0) {
    return std::nullopt;
  }
  const char* first = name.data() + kGamePrefix.size();
  const char* last = name.data() + name.size() - kExtension.size();
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(first, last, n);
  // The part between must be digits to its end: "000042" gives 42, while "42x", "-5" and "0" are
  // refused.
  if (ec != std::errc() || end != last || n <= 0) return std::nullopt;
  return n;
}

// The games in a folder, by number, oldest first.
std::vector<std::pair<std::int64_t, fs::path>> Games(const fs::path& folder) {
  std::vector<std::pair<std::int64_t, fs::path>> games;
  std::error_code ec;
  // The error_code overloads report failure without throwing, so a folder that does not exist yet
  // gives an empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (auto n = GameNumber(it->path())) games.emplace_back(*n, it->path());
  }
  // Pairs compare by number first. Sorting by name would put game-1000000 before game-999999.
  std::sort(games.begin(), games.end());
  return games;
}

}  // namespace

std::string_view ReplayModeName(GameMode mode) {
  switch (mode) {
    case GameMode::CIRCUIT: return "circuit";
    case GameMode::RANDOM: return "random";
    case GameMode::TIMETRIAL: return "timetrial";
    case GameMode::FREE: break;
  }
  return {};
}

std::optional<GameMode> ReplayModeFromName(std::string_view name) {
  for (GameMode mode : {GameMode::CIRCUIT, GameMode::RANDOM, GameMode::TIMETRIAL}) {
    if (ReplayModeName(mode) == name) return mode;
  }
  return std::nullopt;
}

fs::path ReplayStore::RootBeside(const fs::path& prefsFile) { return prefsFile.parent_path() / "replays"; }

fs::path ReplayStore::Folder(std::string_view level, GameMode mode) const {
  return root_ / std::string(level) / std::string(ReplayModeName(mode));
}

// Works from the journal alone, so file and number keep their defaults for the caller to fill in.
// An unknown mode tag is listed as circuit.
ReplayInfo ReplayStore::Describe(const engine::InputJournal& journal) {
  ReplayInfo info;
  info.level = journal.Tag("level");
  info.mode = ReplayModeFromName(journal.Tag("mode")).value_or(GameMode::CIRCUIT);
  info.tags = journal.tags;
  info.frames = journal.frameCount();
  for (double step : journal.frameSteps) info.seconds += step;
  info.score = static_cast<std::int32_t>(IntTag(journal, "score"));
  info.clock = static_cast<std::int32_t>(IntTag(journal, "seconds"));
  info.finished = journal.Tag("finished") == "1";
  return info;
}

std::optional<fs::path> ReplayStore::Keep(const engine::InputJournal& journal, std::string& error) {
  const std::string level = journal.Tag("level");
  const std::optional<GameMode> mode = ReplayModeFromName(journal.Tag("mode"));
  if (!KnownLevel(level) || !mode) {
    error = fmt::format("replay of level '{}' and mode '{}': no such level and mode to keep it under", level,
                        journal.Tag("mode"));
    return std::nullopt;
  }
  const fs::path folder = Folder(level, *mode);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = fmt::format("{}: the replay folder cannot be made ({})", folder.string(), ec.message());
    return std::nullopt;
  }
  auto games = Games(folder);
  // One past the highest number present, so gaps are not refilled: with games 5 to 14 kept, the
  // next is 15.
  const std::int64_t number = games.empty() ? 1 : games.back().first + 1;
  const fs::path file = folder / fmt::format("{}{:06}{}", kGamePrefix, number, kExtension);
  if (!engine::WriteReplayFile(file, journal, error)) return std::nullopt;
  // Appending the highest number keeps the list sorted and lets the pruning below count the new
  // file without another scan.
  games.emplace_back(number, file);

  const ReplayInfo info = Describe(journal);
  if (*mode == GameMode::TIMETRIAL && info.finished) {
    const std::optional<ReplayInfo> best = BestTimeTrial(level);
    // Strictly faster only: against a best of 61, a 58 replaces it and another 61 does not. A best
    // that cannot be read counts as none and is replaced.
    if (!best || info.clock < best->clock) {
      if (!engine::WriteReplayFile(folder / std::string(kBestName), journal, error)) return std::nullopt;
    }
  }
  // The newest ten stay; the best trial is a file of its own and never among these.
  while (games.size() > kGamesKeptPerMode) {
    // Ten kept games plus the new one make eleven, so one pass drops the lowest number. The entry
    // is erased even if the file cannot be removed, so the loop always ends.
    fs::remove(games.front().second, ec);
    games.erase(games.begin());
  }
  return file;
}

std::vector<ReplayInfo> ReplayStore::List(std::string_view level, GameMode mode, std::vector<std::string>* problems) const {
  std::vector<ReplayInfo> list;
  // Free flight has an empty mode name, which would make Folder point at the level's own folder.
  if (!KnownLevel(level) || ReplayModeName(mode).empty()) return list;
  auto games = Games(Folder(level, mode));
  for (auto it = games.rbegin(); it != games.rend(); ++it) {
    std::string error;
    std::optional<engine::InputJournal> journal = Load(it->second, error);
    if (!journal) {
      if (problems) problems->push_back(error);
      continue;
    }
    ReplayInfo info = Describe(*journal);
    info.file = it->second;
    info.number = it->first;
    list.push_back(std::move(info));
  }
  return list;
}

std::optional<ReplayInfo> ReplayStore::BestTimeTrial(std::string_view level, std::string* problem) const {
  if (!KnownLevel(level)) return std::nullopt;
  const fs::path file = Folder(level, GameMode::TIMETRIAL) / std::string(kBestName);
  std::error_code ec;
  // Having no best yet is not a problem to report, so `problem` is set only for a file that exists
  // but does not load.
  if (!fs::exists(file, ec)) return std::nullopt;
  std::string error;
  std::optional<engine::InputJournal> journal = Load(file, error);
  if (!journal) {
    if (problem) *problem = error;
    return std::nullopt;
  }
  ReplayInfo info = Describe(*journal);
  info.file = file;
  return info;
}

std::optional<engine::InputJournal> ReplayStore::Load(const fs::path& file, std::string& error) {
  return engine::ReadReplayFile(file, error);
}

}  // namespace game
