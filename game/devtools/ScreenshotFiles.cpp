#include "game/devtools/ScreenshotFiles.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer.h"

namespace game {

std::filesystem::path ScreenshotFolder() { return engine::XdgBaseFolder("XDG_PICTURES_DIR", "Pictures") / "drone-game"; }

std::string RandomScreenshotName(std::int32_t number) { return "Screenshot " + std::to_string(number) + ".png"; }

std::string NumberedScreenshotName(std::int32_t number) { return "screenshot" + std::to_string(number) + ".png"; }

bool NameTaken(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(file, ec);
  // A folder we cannot look into counts as taken: better no picture than a lost one.
  if (ec && ec != std::errc::no_such_file_or_directory) return true;
  return std::filesystem::exists(status);
}

void CaptureScreenshot(engine::Renderer& renderer, const engine::Log& log, const std::filesystem::path& file) {
  if (renderer.headless()) {
    log.Write("screenshot " + file.string() + " (not written: nothing is drawn without --render)");
  } else {
    log.Write("screenshot " + file.string());
  }
  renderer.RequestCapture(file);
}

}  // namespace game
