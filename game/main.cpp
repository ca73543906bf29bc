// drone-game: the game's entry point.

#include "engine/app/Main.h"
#include "game/core/ProgramOptions.h"

// Names the program, sets its content directory and options, then leaves the run and exit code to
// engine::RunMain.
int main(int argc, char** argv) {
  engine::ProgramInfo program;
  program.name = "drone-game";
  program.builtInContent = DRONE_CONTENT_DIR;
  program.options = game::GameProgramOptions();
  return engine::RunMain(argc, argv, program);
}
