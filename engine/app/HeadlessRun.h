#pragma once

#include "engine/app/CommandLine.h"
#include "engine/app/Engine.h"

namespace engine {

// Runs with null rendering and audio at a fixed frame time, playing the script; prints the
// engine log as "log TEXT". Returns the process exit code (2 for a script or scene error).
int RunHeadless(const CommandLine& options, EngineOptions engineOptions);

}  // namespace engine
