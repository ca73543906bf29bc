#pragma once
// The game's own command-line options, beside the engine's: `--mode` stores the game mode the
// way the main menu does, so `--scene LEVEL --mode circuit` starts straight into a game.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/app/Main.h"
#include "game/core/SharedTypes.h"

namespace game {

// "free", "circuit", "random", "timetrial" (as the option spells them), or none.
std::optional<GameMode> GameModeFromOption(std::string_view value);

std::vector<engine::ProgramOption> GameProgramOptions();

}  // namespace game
