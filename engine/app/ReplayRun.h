#pragma once
// The runner's --replay: plays a replay file headless and checks it against its recording.

#include "engine/app/CommandLine.h"
#include "engine/app/Engine.h"

namespace engine {

// Loads the replay's scene on its saved state, seed and clock, feeds its events through the
// input queue with its time steps, and prints each state check as "hash FRAME HEX". Exit codes:
// 0 when every check matches, 3 at the first that differs (the frame is named on stderr), 2 for
// a file that cannot be played.
int RunReplay(const CommandLine& options, EngineOptions engineOptions);

}  // namespace engine
