#pragma once
// Shared by the scene tests: a world wired to a scene manager over the test's content folders,
// component types with settings of every kind, and a journal of the hooks they ran.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/SettingTraits.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/MathsAssertions.h"
#include "tests/support/TestText.h"

namespace engine::test {

// Hooks as "Object.hook" entries, in the order they ran, across every component below.
std::vector<std::string>& Journal();

enum class SceneTestMode { Idle, Hover, Cruise };

// A plain target for references; journals its lifecycle.
class SceneTestProbe : public Behaviour {
 public:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  int id = 0;
};

// A probe with a setting of its own, to show that a base type's settings are found through it.
class SceneTestDerivedProbe : public SceneTestProbe {
 public:
  std::string note;
};

// Settings of every kind a scene file can give. OnCreate copies what it sees, so tests can show
// that settings and references were in place before the component came to life.
class SceneTestSettings : public Behaviour {
 public:
  void OnCreate() override;

  bool flag = false;
  int count = 0;
  float speed = 0.0f;
  std::string label;
  Vec3 offset{0.0f};
  Quat turn = IdentityRotation();
  Colour tint{0.0f, 0.0f, 0.0f, 0.0f};
  Colour32 tint32{0, 0, 0, 0};
  SceneTestMode mode = SceneTestMode::Idle;
  std::vector<int> steps;
  std::vector<Ref<SceneObject>> waypoints;
  Ref<SceneObject> target;
  Ref<SceneTestProbe> probe;
  TemplateRef spawn;
  int hits = 0;  // readable, not settable

  struct Seen {
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    Vec3 offset{0.0f};
    SceneTestMode mode = SceneTestMode::Idle;
    std::vector<int> steps;
    std::vector<SceneObject*> waypoints;
    SceneObject* target = nullptr;
    SceneTestProbe* probe = nullptr;
    std::string spawn;
  };
  // What OnCreate saw; empty until it ran.
  std::unique_ptr<Seen> seen;
};

// A world with a scene manager over `roots`, the log captured. Layer names are those of a small
// project: Default, Effects, Ignore Raycast, Ground.
class SceneWorld : public EngineFixture {
 public:
  explicit SceneWorld(std::vector<std::filesystem::path> roots);
};

// The component of type T on `object`, or nullptr and a failure naming the object.
template <class T>
T* ComponentOn(SceneObject* object) {
  if (!object) {
    ADD_FAILURE() << "no object";
    return nullptr;
  }
  T* c = object->GetComponent<T>();
  if (!c) ADD_FAILURE() << "object '" << object->name() << "' has no such component";
  return c;
}

}  // namespace engine::test
