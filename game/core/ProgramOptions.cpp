/*
 * Turns the `--mode` text into a stored game mode. One table, kModes, supplies both the choices
 * the option offers and the lookup its apply step uses, so the two agree. The help text spells the
 * names out separately and has to be edited along with the table.
 */
#include "game/core/ProgramOptions.h"

#include "engine/app/Engine.h"
#include "game/core/SaveKeys.h"

namespace game {

namespace {
struct ModeName {
  std::string_view option;
  GameMode mode;
};
constexpr ModeName kModes[] = {{"free", GameMode::FREE},
                               {"circuit", GameMode::CIRCUIT},
                               {"random", GameMode::RANDOM},
                               {"timetrial", GameMode::TIMETRIAL}};
}  // namespace

std::optional<GameMode> GameModeFromOption(std::string_view value) {
  for (const ModeName& m : kModes) {
    if (m.option == value) return m.mode;
  }
  return std::nullopt;
}

std::vector<engine::ProgramOption> GameProgramOptions() {
  engine::ProgramOption mode;
  mode.option.name = "--mode";
  mode.option.valueName = "MODE";
  mode.option.help = "free, circuit, random or timetrial: the game mode of the level started";
  for (const ModeName& m : kModes) mode.option.choices.emplace_back(m.option);
  mode.apply = [](engine::Engine& engine, const std::string& value) {
    // An unmatched value leaves the stored mode as it was; "circuit" writes 1 under GameType.
    if (auto chosen = GameModeFromOption(value)) {
      engine.prefs().SetInt(keys::GameType, static_cast<std::int32_t>(*chosen));
    }
  };
  return {mode};
}

}  // namespace game
