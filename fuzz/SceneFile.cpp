// Any bytes as a scene file and as a template file: read, checked, built into objects in a fresh
// headless engine (null renderer and audio, fixed seed) and run for a few frames. A bad file is
// refused with a message; nothing may crash on the way.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/scene/ProjectSettings.h"

namespace {

constexpr int kFrames = 3;
constexpr double kFrameSeconds = 1.0 / 60.0;

// A folder of this process's own that holds the file under test, searched before the game's
// content so the file's templates and assets resolve against the real ones.
const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "drone-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::filesystem::create_directories(std::filesystem::path(pattern) / "scenes");
    std::filesystem::create_directories(std::filesystem::path(pattern) / "templates");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(WorkFolder(), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

const engine::ProjectSettings& GameProject() {
  static const engine::ProjectSettings project = [] {
    std::vector<std::string> errors;
    std::optional<engine::ProjectSettings> read =
        engine::ReadProjectSettings(std::filesystem::path(DRONE_CONTENT_DIR) / "project.toml", errors);
    if (!read) {
      for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
      std::abort();
    }
    return *read;
  }();
  return project;
}

void Write(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& folder = WorkFolder();
  Write(folder / "scenes" / "Fuzz.toml", data, size);
  Write(folder / "templates" / "Fuzz.toml", data, size);

  engine::EngineOptions options;
  options.headless = true;
  options.project = GameProject();
  options.contentRoots = {folder, DRONE_CONTENT_DIR};
  options.prefsFile = folder / "prefs.toml";
  options.seed = 1;
  options.logSink = [](std::string_view) {};
  engine::Engine game(std::move(options));

  std::vector<std::string> errors;
  game.scenes().LoadNow("Fuzz", &errors);
  game.scenes().Spawn("Fuzz", engine::Vec3(0.0f), engine::IdentityRotation());
  for (int i = 0; i < kFrames && !game.quitRequested(); ++i) game.RunFrame(kFrameSeconds);
  std::error_code ec;
  std::filesystem::remove(folder / "prefs.toml", ec);
  return 0;
}
