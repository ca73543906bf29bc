#pragma once
// The replay of the game just played: the newest kept game of the scene's level and the mode the
// player chose (what the game-over panel's "WATCH REPLAY" opens).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class PrefStore;
}

namespace game {

// Nothing, with `problem` set, when the scene is no level, the game was not timed, the saved
// state lives in memory only, or no game of that level and mode is kept.
std::optional<std::filesystem::path> NewestReplayOf(const engine::PrefStore& prefs, std::string_view scene,
                                                    std::string& problem);

}  // namespace game
