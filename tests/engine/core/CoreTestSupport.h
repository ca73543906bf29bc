#pragma once
// Shared by the engine core tests: a world wired to its services and driven one frame at a time
// in the frame loop's order, with the log captured; a component that records its hooks; and
// tolerant comparisons for vectors and rotations.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/MathsAssertions.h"

namespace engine::test {

class TestWorld {
 public:
  explicit TestWorld(TimeSettings settings = {})
      : time(settings, Time::WallClockKind::Virtual),
        world(Services{&log, &time, &random, nullptr, nullptr, nullptr, nullptr}) {
    log.SetSink([this](std::string_view line) { logLines.emplace_back(line); });
  }

  // One frame of the frame loop (without input, GUI, scene loads and output). Returns the
  // number of physics steps it ran.
  int Frame(double unscaledSeconds = 1.0 / 60.0) {
    time.BeginFrame(unscaledSeconds);
    world.RunPendingStarts();
    const int steps = time.TakePhysicsSteps();
    for (int i = 0; i < steps; ++i) {
      world.RunPhysicsStep();
      world.RunPendingStarts();
    }
    world.RunFrameUpdate();
    world.RunScheduledAndSequences();
    world.RunLateUpdate();
    world.ProcessDestroyed();
    time.EndFrame();
    return steps;
  }

  void Frames(int count, double unscaledSeconds = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) Frame(unscaledSeconds);
  }

  // Log lines that contain `fragment`.
  int CountLogged(std::string_view fragment) const {
    return static_cast<int>(std::count_if(logLines.begin(), logLines.end(), [&](const auto& l) {
      return l.find(fragment) != std::string::npos;
    }));
  }
  bool Logged(std::string_view fragment) const { return CountLogged(fragment) > 0; }

  SceneObject* Create(std::string name, SceneObject* parent = nullptr) {
    SceneObject* o = world.CreateObject(std::move(name));
    if (parent) o->SetParent(parent, false);
    return o;
  }

  // Declared in this order so that the world goes first, while its services still exist.
  std::vector<std::string> logLines;
  Log log;
  Time time;
  RandomSource random;
  World world;
};

// Lifecycle entries ("A.create", "A.enable", ...) in the order the hooks ran; the frame hooks are
// counted instead, so that a journal stays readable over many frames.
using Journal = std::vector<std::string>;

class Recorder;

// Optional actions that a Recorder runs inside its hooks, after recording the hook.
struct RecorderActions {
  using Action = std::function<void(Recorder&)>;
  Action create = nullptr, enable = nullptr, start = nullptr, frame = nullptr, step = nullptr,
         late = nullptr, disable = nullptr, destroy = nullptr;
};

class Recorder : public Behaviour {
 public:
  using Actions = RecorderActions;

  Recorder(Journal* journal, std::string label, Actions actions = {})
      : journal_(journal), label_(std::move(label)), actions_(std::move(actions)) {}

  void OnCreate() override { Note("create", actions_.create); }
  void OnEnable() override { Note("enable", actions_.enable); }
  void OnStart() override { Note("start", actions_.start); }
  void OnDisable() override { Note("disable", actions_.disable); }
  void OnDestroy() override { Note("destroy", actions_.destroy); }
  void OnFrame() override {
    ++frames;
    startedAtFirstFrame = startedAtFirstFrame || (frames == 1 && started());
    if (actions_.frame) actions_.frame(*this);
  }
  void OnPhysicsStep() override {
    ++steps;
    if (actions_.step) actions_.step(*this);
  }
  void OnLateFrame() override {
    ++lates;
    if (actions_.late) actions_.late(*this);
  }

  const std::string& label() const { return label_; }

  int frames = 0;
  int steps = 0;
  int lates = 0;
  bool startedAtFirstFrame = false;

 private:
  void Note(const char* hook, const std::function<void(Recorder&)>& action) {
    if (journal_) journal_->push_back(label_ + "." + hook);
    if (action) action(*this);
  }

  Journal* journal_;
  std::string label_;
  Actions actions_;
};

// The entries of `journal` that belong to `label`.
inline Journal EntriesOf(const Journal& journal, std::string_view label) {
  Journal out;
  const std::string prefix = std::string(label) + ".";
  for (const std::string& e : journal) {
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  }
  return out;
}

}  // namespace engine::test
