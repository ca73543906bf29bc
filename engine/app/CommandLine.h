#pragma once
// The program's command-line options. `ParseCommandLine` refuses unknown options and bad values
// with a message that names them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLine {
  bool help = false;
  bool headless = false;
  bool stats = false;
  bool render = false;          // headless: draw with the real renderer (needs a display or EGL)
  std::string windowMode = "windowed";
  std::string vsync = "on";
  std::string scene;  // empty: the project's start scene
  std::optional<double> seconds;
  std::optional<long long> frames;
  double fps = 60.0;
  std::filesystem::path script;
  std::filesystem::path prefs;
  std::optional<std::uint32_t> seed;
  std::vector<std::filesystem::path> contentDirs;
};

struct CommandLineResult {
  std::optional<CommandLine> options;
  std::string error;  // set when options is empty
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineHelp(const std::string& program);

}  // namespace engine
