/*
 * Builds and drives a headless engine for tests. The constructor reads the project settings,
 * points the engine at the fixtures and the content, fixes the seed and gathers log output in
 * logLines_. Tests then load a scene or create objects, queue input and step frames, and input
 * takes effect through the frames that follow it. The destructor takes the engine down before the
 * files it was given.
 */
#include "tests/game/support/GameTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "engine/render/Quality.h"
#include "engine/scene/ProjectSettings.h"

namespace game::test {

using namespace engine;

namespace {
// The process id keeps test programs running side by side apart, and the counter keeps worlds
// within one program apart.
std::filesystem::path NewFolder() {
  static std::atomic<int> counter{0};
  const auto folder = std::filesystem::temp_directory_path() /
                      ("drone-game-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::create_directories(folder);
  return folder;
}
}  // namespace

// Delegates first, so the options are complete, then rebuilds the engine with one flag changed.
// The options are copied before the reset, which would otherwise destroy their source, and the
// first engine is gone before the second is built on the same preference file.
GameWorld::GameWorld(TouchFirst) : GameWorld() {
  EngineOptions options = engine_->options();
  options.touchFirst = true;
  engine_.reset();
  engine_ = std::make_unique<Engine>(std::move(options));
}

GameWorld::GameWorld(std::filesystem::path prefsFile) {
  if (prefsFile.empty()) {
    folder_ = NewFolder();
    prefsFile = folder_ / "prefs.toml";
  }
  prefsFile_ = prefsFile;
  std::vector<std::string> errors;
  const std::filesystem::path content = DRONE_CONTENT_DIR;
  std::optional<ProjectSettings> project = ReadProjectSettings(content / "project.toml", errors);
  EXPECT_TRUE(project) << (errors.empty() ? "" : errors.front());
  EngineOptions options;
  options.headless = true;
  if (project) {
    // Reads from the project, so it has to come before the move below.
    options.quality = ReadQualityLevels(project->Section("quality"), project->source, errors);
    options.project = std::move(*project);
  }
  options.contentRoots = {std::filesystem::path(DRONE_GAME_FIXTURES_DIR), content};
  options.prefsFile = prefsFile_;
  options.seed = 1234;
  // The sink captures this, so the engine must not outlive logLines_.
  options.logSink = [this](std::string_view line) { logLines_.emplace_back(line); };
  engine_ = std::make_unique<Engine>(std::move(options));
}

GameWorld::~GameWorld() {
  engine_.reset();
  // folder_ is empty when the caller named the preference file, and that file is then left in
  // place for another world to open.
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

void GameWorld::Load(std::string_view scene) {
  std::vector<std::string> errors;
  const bool loaded = engine_->scenes().LoadNow(scene, &errors);
  // A failed ASSERT returns from Load alone; the calling test carries on unless it checks for the
  // failure.
  ASSERT_TRUE(loaded) << (errors.empty() ? std::string("scene refused") : errors.front());
}

void GameWorld::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

void GameWorld::Run(double seconds) {
  // Rounds to the nearest whole frame: 0.45 s gives 27.5, cut to 27 frames. Without the half, a
  // product landing just under a whole number would lose a frame.
  const int frames = static_cast<int>(seconds * 60.0 + 0.5);
  Frames(frames);
}

SceneObject& GameWorld::Object(std::string_view name) {
  SceneObject* object = engine_->world().FindAny(name);
  // Thrown, not asserted: the test that asked stops there and is reported failed.
  if (!object) throw std::runtime_error("no object '" + std::string(name) + "'");
  return *object;
}

void GameWorld::KeyDown(KeyCodeValue key) { engine_->input().Queue(InputEvent::KeyDown(key)); }
void GameWorld::KeyUp(KeyCodeValue key) { engine_->input().Queue(InputEvent::KeyUp(key)); }
void GameWorld::HoldAxis(std::string axis, float value) {
  engine_->input().Queue(InputEvent::Hold(std::move(axis), value));
}

bool GameWorld::Logged(std::string_view fragment) const {
  for (const std::string& line : logLines_) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace game::test
