/*
 * Polls the input each frame and turns a trigger pull, key press or button press into a capture
 * request. A request draws random file names until one is free, then passes that path to the
 * renderer.
 */
#include "game/devtools/ScreenShotter.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registration.h"
#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "game/devtools/ScreenshotFiles.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(ScreenShotter)
    .Field("triggerDown", &ScreenShotter::triggerDown)
    .Operation("TakeScreenshot", &ScreenShotter::TakeScreenshot);

namespace {
// Ten million names make a clash rare; a few draws make losing a picture to one rarer still.
constexpr int kDraws = 8;
}  // namespace

void ScreenShotter::OnFrame() {
  if (input().GetAxisRaw("Right Trigger") == 0.0f) {
    triggerDown = false;
  } else if (!triggerDown) {
    // Set before the capture, so a trigger still held on the next frame does not fire again.
    triggerDown = true;
    TakeScreenshot();
  }
  if (input().GetKeyDown(Key::Digit1) || input().GetKeyDown(Key::JoystickButton(3))) TakeScreenshot();
}

void ScreenShotter::TakeScreenshot() {
  Renderer* renderer = services().renderer;
  if (!renderer) return;
  const std::filesystem::path folder = ScreenshotFolder();
  std::filesystem::path file;
  for (int draw = 0; draw < kDraws; ++draw) {
    file = folder / RandomScreenshotName(random().Range(0, 9999999));
    if (!NameTaken(file)) break;
    // Reached only when the name just drawn is taken, so the loop never ends normally with a taken
    // path in file.
    if (draw == kDraws - 1) {
      log().Warning("screenshot: no free name found in " + folder.string() + "; no picture taken");
      return;
    }
  }
  CaptureScreenshot(*renderer, log(), file);
}

}  // namespace game
