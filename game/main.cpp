// drone-game: the game's entry point.

#include "engine/app/Main.h"
#include "game/core/ProgramOptions.h"
#include "game/desktop/GameIcon.h"
#include "game/replay/GameReplays.h"

// Fills one ProgramInfo with the game's name, version, content folders, icon painter, options,
// replay hooks and record-check callbacks, then hands it to engine::RunMain, whose result becomes
// the exit code.
int main(int argc, char** argv) {
  engine::ProgramInfo program;
  program.name = "drone-game";
  program.version = DRONE_VERSION;
  program.installedContent = DRONE_INSTALLED_CONTENT;
  program.builtInContent = DRONE_CONTENT_DIR;
  program.drawIcon = game::DrawGameIcon;
  program.options = game::GameProgramOptions();
  program.replay = game::GameReplayHooks();
  program.started = game::StartRecordChecks;
  program.afterFrame = game::PollRecordChecks;
  return engine::RunMain(argc, argv, program);
}
