#pragma once
// The program's entry point, shared by the game and test builds: parses the command line, reads
// the project settings and runs either the window or the headless runner.

#include <filesystem>
#include <string>

namespace engine {

struct ProgramInfo {
  std::string name = "drone-game";
  std::filesystem::path builtInContent;  // the content folder shipped with the program
};

int RunMain(int argc, char** argv, const ProgramInfo& program);

}  // namespace engine
