/*
 * Finds the replay file for a scene under the saved game mode. It takes level and mode from the
 * tags RecordedGameTags would give such a game, then returns the first entry the store lists for
 * them. On failure it returns nothing and puts the reason in problem.
 */
#include "game/replay/NewestReplay.h"

#include <fmt/format.h>

#include "engine/prefs/PrefStore.h"
#include "game/replay/GameReplays.h"
#include "game/replay/ReplayStore.h"

namespace game {

std::optional<std::filesystem::path> NewestReplayOf(const engine::PrefStore& prefs, std::string_view scene,
                                                    std::string& problem) {
  const std::optional<engine::ReplayTags> tags = RecordedGameTags(scene, prefs);
  std::string level, mode;
  if (tags) {
    for (const auto& [key, value] : *tags) {
      if (key == "level") level = value;
      if (key == "mode") mode = value;
    }
  }
  const std::optional<GameMode> gameMode = ReplayModeFromName(mode);
  // Without tags level stays empty, so a scene that is no level ends here too.
  if (level.empty() || !gameMode) {
    problem = fmt::format("\"{}\" records no replays", scene);
    return std::nullopt;
  }
  if (!prefs.persistent()) {
    problem = "replays are not kept when the saved state is in memory only";
    return std::nullopt;
  }
  const ReplayStore store(ReplayStore::RootBeside(prefs.path()));
  std::vector<std::string> problems;
  const std::vector<ReplayInfo> games = store.List(level, *gameMode, &problems);
  if (games.empty()) {
    // Read problems are reported only when no game could be listed, and only the first is quoted.
    problem = problems.empty() ? fmt::format("no {} game of {} is kept", mode, level)
                               : fmt::format("no {} game of {} can be read ({})", mode, level, problems.front());
    return std::nullopt;
  }
  return games.front().file;
}

}  // namespace game
