#pragma once
// The program's entry point, shared by the game and test builds: parses the command line, reads
// the project settings and runs either the window or the headless runner.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"

namespace engine {

class Engine;

// An option of the program's own, beside the engine's.
struct ProgramOption {
  ExtraOption option;
  // Runs when the option was given, once the engine exists and before the first scene loads.
  std::function<void(Engine& engine, const std::string& value)> apply;
};

struct ProgramInfo {
  std::string name = "drone-game";
  std::filesystem::path builtInContent;  // the content folder shipped with the program
  std::vector<ProgramOption> options;
};

int RunMain(int argc, char** argv, const ProgramInfo& program);

}  // namespace engine
