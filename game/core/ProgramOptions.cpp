/*
 * Describes three command-line options whose callbacks carry the given values into the game: the
 * mode goes to the preference store, the ghost settings to static members of GameManager. One
 * table of mode names serves both the listed choices and the parsing. The ghost option works in
 * two steps, a check that loads the file and an apply that hands the run over.
 */
#include "game/core/ProgramOptions.h"

#include <memory>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "game/core/SaveKeys.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GhostRunFile.h"
#include "game/gameplay/GhostRunSource.h"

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

// The match is exact, case included: "circuit" gives CIRCUIT, "Circuit" gives none.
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
    if (auto chosen = GameModeFromOption(value)) {
      engine.prefs().SetInt(keys::GameType, static_cast<std::int32_t>(*chosen));
    }
  };

  // The run is read while the command line is checked, so a bad file stops the program at once.
  auto loaded = std::make_shared<std::shared_ptr<const GhostRun>>();
  engine::ProgramOption ghost;
  ghost.option.name = "--ghost";
  ghost.option.valueName = "FILE";
  ghost.option.help = "a ghost file: in a time trial of its level, fly its run beside the player";
  // Both lambdas copy the outer pointer and so share one slot: the run stored here is the one
  // apply reads, even after this function has returned. An empty string reports success, any other
  // text is the error.
  ghost.check = [loaded](const std::string& value) -> std::string {
    GhostFileResult result = LoadGhostRun(value);
    if (!result.run) return result.error;
    *loaded = std::make_shared<const GhostRun>(std::move(*result.run));
    return {};
  };
  ghost.apply = [loaded](engine::Engine& engine, const std::string& value) {
    // The slot stays empty until a check has succeeded, and then there is no run to install.
    if (!*loaded) return;
    GameManager::GhostRuns = std::make_shared<OneGhostRun>(*loaded);
    engine.log().Write("ghost run of " + (*loaded)->level + " from " + value);
  };
  engine::ProgramOption ghostOut;
  ghostOut.option.name = "--ghost-out";
  ghostOut.option.valueName = "FILE";
  ghostOut.option.help = "a time trial flown to its last goal (as by --replay) writes its run there as a ghost file";
  ghostOut.option.withReplay = true;
  ghostOut.apply = [](engine::Engine&, const std::string& value) { GameManager::GhostOut = value; };
  return {mode, ghost, ghostOut};
}

}  // namespace game
