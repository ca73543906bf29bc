#pragma once
// What the replay tests share: the game's engine options for a headless playback, and a file
// read whole.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/scene/ProjectSettings.h"
#include "game/replay/GameReplays.h"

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

}  // namespace game::test
