#pragma once
// The whole engine in a test: every service, real physics, null rendering and audio, the game's
// content plus tests/game/fixtures, a preference file of the test's own, frames of 1/60 s.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/SceneObject.h"

namespace game::test {

class GameWorld {
 public:
  // `prefsFile` empty: a fresh file in a folder of its own, removed at the end.
  explicit GameWorld(std::filesystem::path prefsFile = {});
  // A world on a device the platform calls touch-first (a phone).
  struct TouchFirst {};
  explicit GameWorld(TouchFirst);
  ~GameWorld();

  engine::Engine& engine() { return *engine_; }
  engine::PrefStore& prefs() { return engine_->prefs(); }
  engine::Input& input() { return engine_->input(); }
  engine::Time& time() { return engine_->time(); }

  // Loads a scene by name; the test fails when it is refused.
  void Load(std::string_view scene);
  void Frame() { engine_->RunFrame(1.0 / 60.0); }
  void Frames(int count);
  // Runs frames for `seconds` of unscaled time.
  void Run(double seconds);

  engine::SceneObject& Object(std::string_view name);
  template <class T>
  T& Get(std::string_view objectName) {
    T* component = Object(objectName).GetComponent<T>();
    if (!component) ADD_FAILURE() << "object '" << objectName << "' has no such component";
    return *component;
  }

  void KeyDown(engine::KeyCodeValue key);
  void KeyUp(engine::KeyCodeValue key);
  // Holds a named axis (raw and smoothed) at a value.
  void HoldAxis(std::string axis, float value);

  const std::vector<std::string>& logLines() const { return logLines_; }
  bool Logged(std::string_view fragment) const;

  const std::filesystem::path& prefsFile() const { return prefsFile_; }

 private:
  std::vector<std::string> logLines_;
  std::filesystem::path folder_;
  std::filesystem::path prefsFile_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace game::test
