// drone-game: the game's entry point.

#include "engine/app/Main.h"

int main(int argc, char** argv) {
  engine::ProgramInfo program;
  program.name = "drone-game";
  program.builtInContent = DRONE_CONTENT_DIR;
  return engine::RunMain(argc, argv, program);
}
