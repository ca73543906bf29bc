#pragma once
// The heart of every engine test world: a log whose lines are kept, a virtual wall clock, a
// random source and a world wired to them, driven one frame at a time in the order of
// engine/app/FrameLoop.cpp. Fixtures with more of the engine (input, physics, scenes, audio,
// rendering) derive from it, make those parts with AddPart and fill in their stages of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GuiEvent.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine::test {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

// A log that keeps every line it is given, for tests to look through.
class CapturedLog {
 public:
  CapturedLog();
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  // Log lines that contain `fragment`.
  int CountLogged(std::string_view fragment) const;
  bool Logged(std::string_view fragment) const { return CountLogged(fragment) > 0; }

  std::vector<std::string> logLines;
  Log log;
};

namespace detail {

// Parts of a fixture, let go in the reverse order of their making.
class OwnedParts {
 public:
  OwnedParts() = default;
  OwnedParts(const OwnedParts&) = delete;
  OwnedParts& operator=(const OwnedParts&) = delete;
  ~OwnedParts() {
    while (!owned_.empty()) owned_.pop_back();
  }

  template <class T>
  T& Add(std::unique_ptr<T> part) {
    T& made = *part;
    owned_.push_back(std::shared_ptr<void>(std::move(part)));
    return made;
  }

 private:
  std::vector<std::shared_ptr<void>> owned_;
};

}  // namespace detail

class CoreFixture : public CapturedLog {
 public:
  explicit CoreFixture(TimeSettings settings = {});
  virtual ~CoreFixture();

  // One frame: the clock, input, starts, the fixed steps, OnFrame, timers, OnLateFrame, the GUI
  // pass, deferred destruction, a requested scene load, then audio and rendering. Stages whose
  // part the fixture lacks do nothing. Returns the number of fixed steps the frame ran.
  int Frame(double unscaledSeconds = kFrameSeconds);
  void Frames(int count, double unscaledSeconds = kFrameSeconds);
  // One fixed step as a frame runs it: OnPhysicsStep, the physics system's step, then starts.
  void FixedStep();

  SceneObject* Create(std::string name, SceneObject* parent = nullptr);
  // Every object of the world with that name that is not about to go.
  std::vector<SceneObject*> All(std::string_view name) const;
  // The only live object of that name; fails the test (and returns nullptr) otherwise.
  SceneObject* One(std::string_view name) const;

  // Declared so that the world goes first, while its services and parts still exist.
  Time time;
  RandomSource random;

 private:
  detail::OwnedParts parts_;

 public:
  World world;

 protected:
  // A part of the engine that the world's components reach (a renderer, a physics system, a
  // scene manager). Made here, it outlives the world: components reach their services while they
  // are destroyed.
  template <class T, class... Args>
  T& AddPart(Args&&... args) {
    return parts_.Add(std::make_unique<T>(std::forward<Args>(args)...));
  }
  template <class T>
  T& AddPart(std::unique_ptr<T> part) {
    return parts_.Add(std::move(part));
  }
  // Gives the world `services`, with this fixture's log, time and random source.
  void SetServices(Services services);

  // The frame's stages for parts beyond the core, each where FrameLoop.cpp runs it; a fixture
  // that has the part fills its stage in.
  virtual void ApplyInput() {}
  // This frame's GUI events (none without input).
  virtual std::vector<GuiEvent> GuiEvents() const { return {}; }
  // Inside each fixed step: before OnPhysicsStep, and after it.
  virtual void BeginPhysicsStep() {}
  virtual void StepPhysics() {}
  virtual void LoadRequestedScene() {}
  // Audio, then rendering.
  virtual void Output() {}
};

}  // namespace engine::test
