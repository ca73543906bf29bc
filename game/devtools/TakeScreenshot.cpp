/*
 * On F9, counts screenshotCount up to the next free numbered name and asks the renderer for a
 * capture under it. The count stays between presses, so each search resumes where the last one
 * stopped.
 */
#include "game/devtools/TakeScreenshot.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "game/devtools/ScreenshotFiles.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(TakeScreenshot)
    .Field("screenshotCount", &TakeScreenshot::screenshotCount)
    .Operation("Take", &TakeScreenshot::Take);

void TakeScreenshot::OnFrame() {
  if (input().GetKeyDown(Key::F9)) Take();
}

void TakeScreenshot::Take() {
  Renderer* renderer = services().renderer;
  if (!renderer) return;
  const std::filesystem::path folder = ScreenshotFolder();
  std::filesystem::path file;
  do {
    // Checked before the increment, because stepping a signed integer past its maximum is
    // undefined behaviour.
    if (screenshotCount == std::numeric_limits<std::int32_t>::max()) {
      log().Warning("screenshot: every numbered name in " + folder.string() + " is taken; no picture taken");
      return;
    }
    ++screenshotCount;
    file = folder / NumberedScreenshotName(screenshotCount);
  } while (NameTaken(file));
  CaptureScreenshot(*renderer, log(), file);
}

}  // namespace game
