#pragma once
// What the replay tests share: the game's engine options for a headless playback, a Park time
// trial recorded by the game binary, and a file read whole.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/scene/ProjectSettings.h"
#include "game/replay/GameReplays.h"
#include "tests/support/RunProgram.h"

namespace game::test {

inline std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Headless, on the game's content and its replay hooks, quiet.
inline engine::EngineOptions GameOptions() {
  std::vector<std::string> errors;
  engine::EngineOptions options;
  options.headless = true;
  options.project = *engine::ReadProjectSettings(std::filesystem::path(DRONE_CONTENT_DIR) / "project.toml", errors);
  options.contentRoots = {DRONE_CONTENT_DIR};
  options.replay = GameReplayHooks();
  options.logSink = [](std::string_view) {};
  return options;
}

// Records the script `flight` as a Park time trial (seed 5) into DIR/game.replay with the game
// binary, on a saved state of its own in DIR.
inline testing_support::ProgramResult RecordParkTrial(const std::string& dir, const char* flight) {
  testing_support::WriteFile(dir + "/flight.txt", flight);
  return testing_support::RunProgram(
      DRONE_GAME_BINARY, {"--headless", "--scene", "Park", "--mode", "timetrial", "--script", dir + "/flight.txt",
                          "--prefs", dir + "/recorder-prefs.toml", "--seed", "5", "--record", dir + "/game.replay"});
}

}  // namespace game::test
