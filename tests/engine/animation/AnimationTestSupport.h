#pragma once
// Shared by the animation tests: a world wired to its services (the shared engine fixture with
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
#include "engine/core/Maths.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/MathsAssertions.h"
#include "tests/support/TestText.h"

namespace engine::test {

// A world with an asset library and a scene manager over the test's content folder, then the
// game's own content.
class AnimationWorld : public EngineFixture {
 public:
  AnimationWorld();

  // A clip named `name` written to the test's content folder and loaded as an asset.
  std::shared_ptr<AnimationClip> Clip(std::string_view name, std::string_view text);
};

// A clip read from `text` (named "Clip"); a failure of the test when it does not read.
std::shared_ptr<AnimationClip> ClipFromText(std::string_view text);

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
