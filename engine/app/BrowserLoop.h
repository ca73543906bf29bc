#pragma once
// The windowed game in a browser tab: the page calls one frame per animation frame, since a
// loop that never returns would freeze the tab. Built for WebAssembly only.

#include <memory>

#include "engine/app/Engine.h"
#include "engine/app/LogFile.h"
#include "engine/app/SdlPlatform.h"
#include "engine/render/Quality.h"

namespace engine {

// What the frames need, owned by the browser's loop for the rest of the page's life: the
// loop outlives the function that starts it, so none of this may live on the stack.
struct BrowserSession {
  std::unique_ptr<LogFile> logFile;
  std::unique_ptr<SdlPlatform> platform;
  std::unique_ptr<Engine> engine;
};

// A phone's screen has two or three pixels to each of the page's: the 3D picture is drawn at
// no more than kBrowserPixelRatio of them (each level's render scale lowered to fit), the
// interface stays sharp.
inline constexpr float kBrowserPixelRatio = 1.5f;
void CapBrowserPixelRatio(QualitySettings& quality);

// Hands the session to the browser and returns to it; frames run from then on. A hidden tab
// runs no frames and counts as focus lost, so the game is paused when the tab is shown again;
// its clock restarts from there.
void RunBrowserLoop(BrowserSession session);

}  // namespace engine
