#pragma once
// Shared by the scene tests: a content folder of its own per test, a world wired to a scene
// manager with the log captured, component types with settings of every kind, and a journal of
// the hooks they ran.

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
#include "tests/support/MathsAssertions.h"
#include "engine/scene/SceneManager.h"

namespace engine::test {

// A folder under the system's temporary folder, unique to this process and test, removed when
// the test ends.
class ContentFolder {
 public:
  ContentFolder();
  ~ContentFolder();
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `text` at `relative` (folders are made as needed); returns the full path.
  std::filesystem::path Write(const std::filesystem::path& relative, std::string_view text) const;
  void Remove(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path path_;
};

// The 1-based line of `text` that holds `marker` (0 when none does). Test files mark the line a
// message must name with "#<-", so the expected line is read from the text, not counted by hand.
int LineOf(std::string_view text, std::string_view marker = "#<-");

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

// A world with a scene manager over one content folder, the log captured. Layer names are those
// of a small project: Default, Effects, Ignore Raycast, Ground.
class SceneWorld {
 public:
  explicit SceneWorld(std::vector<std::filesystem::path> roots);

  bool Logged(std::string_view fragment) const;
  // Every object of the world with that name that is not about to go.
  std::vector<SceneObject*> All(std::string_view name) const;
  // The only live object of that name; fails the test (and returns nullptr) otherwise.
  SceneObject* One(std::string_view name) const;

  // Declared so that the world goes before the log and time it uses (the scene manager only
  // holds a reference to it).
  std::vector<std::string> logLines;
  Log log;
  Time time{TimeSettings{}, Time::WallClockKind::Virtual};
  World world;
  SceneManager scenes;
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
