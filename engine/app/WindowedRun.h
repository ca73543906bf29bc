#pragma once

#include "engine/app/CommandLine.h"
#include "engine/app/Engine.h"
#include "engine/app/Main.h"

namespace engine {

// Opens the game's window and runs until it is closed. Returns the process exit code; without a
// display it says so and returns 1.
int RunWindowed(const CommandLine& options, EngineOptions engineOptions, const ProgramInfo& program);

}  // namespace engine
