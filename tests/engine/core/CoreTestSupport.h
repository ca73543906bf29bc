#pragma once
// Shared by the engine core tests: the shared core fixture as their world, a component that
// records its hooks, and tolerant comparisons for vectors and rotations.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Maths.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/MathsAssertions.h"

namespace engine::test {

// A world wired to its services, driven one frame at a time in the frame loop's order.
using TestWorld = CoreFixture;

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
