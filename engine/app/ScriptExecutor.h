#pragma once
// Carries out script commands against a running engine. Input commands go through the same
// journal the devices feed; the others act on objects, preferences and scenes between frames.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/app/Script.h"
#include "engine/core/Maths.h"

namespace engine {

class Component;
class Engine;
class Input;
class Renderer;
class OnScreenJoystick;
class SceneObject;

class ScriptExecutor {
 public:
  enum class Outcome { Continue, Quit, Error };
  using Output = std::function<void(std::string_view line)>;

  // Output lines (print, prefs) go to `output`; errors go to standard error as FILE:LINE: message.
  ScriptExecutor(Engine& engine, std::string file, Output output);
  Outcome Execute(const ScriptCommand& command);
  // While a replay is watched: input commands go to the viewer's `controls` and screenshots show
  // its `renderer` (null for both: the engine's own again).
  void WatchWith(Input* controls, Renderer* renderer) {
    controls_ = controls;
    capture_ = renderer;
  }
  // Before every frame, after the commands due: carries the `joystick` thumbs on (see Thumb).
  void BeforeFrame();

  // Figures the runner appends to a `usage` line (frame times since the last one).
  void SetPeriodFigures(std::function<std::string()> figures) { periodFigures_ = std::move(figures); }

  // The "object ..." line of `print OBJECT`.
  static std::string DescribeObjectState(const SceneObject& object);

 private:
  Outcome Fail(const ScriptCommand& command, const std::string& message) const;
  SceneObject* Object(const ScriptCommand& command) const;
  // The commands by what they act on: input, one object (and its component), the preference
  // store, the run itself.
  Outcome OnInput(const ScriptCommand& command);
  Outcome OnObject(const ScriptCommand& command, SceneObject& object, Component* component);
  Outcome OnPrefs(const ScriptCommand& command);
  Outcome OnRun(const ScriptCommand& command);

  // A `joystick` command is a thumb on the stick, as touches through the input queue: it goes
  // down on the stick's centre, and once the stick holds it (a frame later; later still when
  // the stick was hidden and the touch only brought it out) it moves to the value's place.
  // Setting 0 0 lifts it.
  struct Thumb {
    int finger = 0;
    Vec2 value{0.0f};
    bool down = false;
    bool placed = false;
    bool taken = false;  // the stick has held it since it went down
    std::int64_t pressedBefore = 0;  // the frame the press is applied in
  };
  Outcome OnJoystick(const ScriptCommand& command, SceneObject& object);
  void PressThumb(OnScreenJoystick& stick, Thumb& thumb);
  void MoveThumb(OnScreenJoystick& stick, Thumb& thumb);

  Input& input() const;
  Engine& engine_;
  Input* controls_ = nullptr;
  Renderer* capture_ = nullptr;
  std::map<std::string, Thumb> thumbs_;  // by the stick's object name
  std::string file_;
  Output output_;
  std::function<std::string()> periodFigures_;
};

}  // namespace engine
