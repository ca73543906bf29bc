#include "game/devtools/ScreenshotFiles.h"

#include <cstdlib>
#include <sstream>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// The pictures folder as the desktop's user-dirs.dirs names it (XDG_PICTURES_DIR="$HOME/Bilder"
// on a German desktop, say); empty when it is not there or not usable.
fs::path PicturesFromUserDirs() {
  const fs::path file = engine::XdgBaseFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs";
  const engine::TextFileResult read = engine::ReadTextFile(file, 64 * 1024);
  if (read.status != engine::TextFileResult::Status::Loaded) return {};
  std::istringstream lines(read.text);
  std::string line;
  constexpr std::string_view key = "XDG_PICTURES_DIR=";
  while (std::getline(lines, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    // The file's own rules: a path is absolute or starts with $HOME.
    constexpr std::string_view home = "$HOME";
    if (value.rfind(home, 0) == 0) {
      const fs::path rest = value.substr(home.size());
      return engine::HomeFolder() / rest.relative_path();
    }
    return fs::path(value).is_absolute() ? fs::path(value) : fs::path();
  }
  return {};
}

}  // namespace

fs::path ScreenshotFolder() {
  if (const char* value = std::getenv("XDG_PICTURES_DIR"); value && fs::path(value).is_absolute()) {
    return fs::path(value) / "drone-game";
  }
  fs::path pictures = PicturesFromUserDirs();
  if (pictures.empty()) pictures = engine::HomeFolder() / "Pictures";
  return pictures / "drone-game";
}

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
