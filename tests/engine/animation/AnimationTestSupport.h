#pragma once
// Shared by the animation tests: a world wired to its services (log captured, virtual clock,
// an asset library and scene manager over a content folder of the test's own), clips read from
// text, and a probe component with fields to animate and operations for events to call.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/MathsAssertions.h"

namespace engine::test {

// A folder under the system's temporary folder for this test only, removed afterwards.
class TempContent {
 public:
  TempContent();
  ~TempContent();
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes `text` at `relative` (folders made as needed); returns the full path.
  std::filesystem::path Write(const std::filesystem::path& relative, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

class AnimationWorld {
 public:
  // Content roots: this test's folder, then the game's own content.
  AnimationWorld();

  // One frame in the frame loop's order (without input, GUI, scene loads and output).
  void Frame(double unscaledSeconds = 1.0 / 60.0);
  void Frames(int count, double unscaledSeconds = 1.0 / 60.0);

  int CountLogged(std::string_view fragment) const;
  SceneObject* Create(std::string name, SceneObject* parent = nullptr);
  // A clip named `name` written to the test's content folder and loaded as an asset.
  std::shared_ptr<AnimationClip> Clip(std::string_view name, std::string_view text);

  // Declared so that the scene manager and the world go first, while their services exist.
  TempContent content;
  std::vector<std::string> logLines;
  Log log;
  Time time{TimeSettings{}, Time::WallClockKind::Virtual};
  RandomSource random;
  AssetLibrary assets;
  World world;
  SceneManager scenes;
};

// A clip read from `text` (named "Clip"); a failure of the test when it does not read.
std::shared_ptr<AnimationClip> ClipFromText(std::string_view text);

// The 1-based line of `text` holding `marker` (0 when none does): test texts mark the line a
// message must name with "#<-".
int LineOf(std::string_view text, std::string_view marker = "#<-");

// A component with a field of each kind a track can drive, and operations for events.
class AnimProbe : public Behaviour {
 public:
  void Ping() { calls.push_back("Ping"); }
  void Note(const std::string& text) { calls.push_back("Note " + text); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }

  float level = 0.0f;
  Colour tint{0.0f, 0.0f, 0.0f, 0.0f};
  Vec2 offset{0.0f};
  Colour32 tint32{0, 0, 0, 0};
  bool lit = false;
  std::string label;
  std::vector<std::string> calls;
};

// Only answers to events without arguments.
class AnimListener : public Behaviour {
 public:
  void Ping() { ++pings; }
  int pings = 0;
};

}  // namespace engine::test
