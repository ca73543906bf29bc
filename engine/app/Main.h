#pragma once
// The program's entry point, shared by the game and test builds: parses the command line, reads
// the project settings and runs either the window or the headless runner.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/app/ReplayHooks.h"

namespace engine {

class Engine;

// An option of the program's own, beside the engine's.
struct ProgramOption {
  ExtraOption option;
  // Optional: runs when the command line is read; a message back refuses the value (the program
  // says so and exits with code 2 before anything starts).
  std::function<std::string(const std::string& value)> check;
  // Runs when the option was given, once the engine exists and before the first scene loads.
  std::function<void(Engine& engine, const std::string& value)> apply;
};

struct ProgramInfo {
  std::string name;  // the program's file name, and the folder of its files in the user's folders
  std::string version;  // shown by --version
  // Where the content is: beside an installed program (relative to the folder the program is
  // in, as "../share/NAME"), else the source tree it was built from.
  std::filesystem::path installedContent;
  std::filesystem::path builtInContent;
  // Draws the window's icon: size x size RGBA bytes, top row first (unset: no icon). Called
  // for windowed runs only.
  std::function<std::vector<std::uint8_t>(int size)> drawIcon;
  std::vector<ProgramOption> options;
  // The games it records as replays (none when unset).
  ReplayHooks replay;
  // Optional: runs once the engine exists, before the options apply and the first scene loads.
  std::function<void(Engine& engine)> started;
  // Optional: runs at the end of every frame (work the program polls in the background).
  std::function<void(Engine& engine)> afterFrame;
};

int RunMain(int argc, char** argv, const ProgramInfo& program);

}  // namespace engine
