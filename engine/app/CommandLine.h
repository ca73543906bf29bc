#pragma once
// The program's command-line options. `ParseCommandLine` refuses unknown options, bad values and
// an option given twice (but --content) with a message that names them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/WindowPlacement.h"

namespace engine {

// An option a program adds to the engine's own: `--name VALUE`, VALUE one of `choices` (any
// value when there are none).
struct ExtraOption {
  std::string name;       // with its dashes: "--mode"
  std::string valueName;  // for the help: "MODE"
  std::string help;       // one line
  std::vector<std::string> choices;
  // Also taken with --replay: it only writes something out and changes nothing the replay plays.
  bool withReplay = false;
};

struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool stats = false;
  bool render = false;          // headless: draw with the real renderer (needs a display or EGL)
  std::string windowMode = "windowed";
  bool windowModeGiven = false;  // else the mode the window was last left in
  // --size WxH: the window's size in pixels (headless --render: the hidden window's, else the
  // null renderer's screen); none: chosen for the display, or 1280 x 720 headless.
  std::optional<WindowSize> windowSize;
  std::string vsync = "on";
  std::string scene;  // empty: the project's start scene
  std::optional<double> seconds;
  std::optional<long long> frames;
  double fps = 60.0;
  std::filesystem::path script;
  std::filesystem::path record;  // headless: the replay file the run is recorded to
  std::filesystem::path replay;  // headless: the replay file played instead of a script
  std::filesystem::path watch;   // a replay file watched in the viewer once the first scene loaded
  std::filesystem::path prefs;
  std::optional<std::uint32_t> seed;
  std::vector<std::filesystem::path> contentDirs;
  // The extra options given, in order: (name, value).
  std::vector<std::pair<std::string, std::string>> extra;
};

struct CommandLineResult {
  std::optional<CommandLine> options;
  std::string error;  // set when options is empty
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args,
                                   const std::vector<ExtraOption>& extra = {});
std::string CommandLineHelp(const std::string& program, const std::vector<ExtraOption>& extra = {});

}  // namespace engine
