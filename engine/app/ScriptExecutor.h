#pragma once
// Carries out script commands against a running engine. Input commands go through the same
// journal the devices feed; the others act on objects, preferences and scenes between frames.

#include <functional>
#include <string>
#include <string_view>

#include "engine/app/Script.h"

namespace engine {

class Component;
class Engine;
class SceneObject;

class ScriptExecutor {
 public:
  enum class Outcome { Continue, Quit, Error };
  using Output = std::function<void(std::string_view line)>;

  // Output lines (print, prefs) go to `output`; errors go to standard error as FILE:LINE: message.
  ScriptExecutor(Engine& engine, std::string file, Output output);
  Outcome Execute(const ScriptCommand& command);

  // Figures the runner appends to a `usage` line (frame times since the last one).
  void SetPeriodFigures(std::function<std::string()> figures) { periodFigures_ = std::move(figures); }

  // The "object ..." line of `print OBJECT`.
  static std::string DescribeObjectState(const SceneObject& object);

 private:
  Outcome Fail(const ScriptCommand& command, const std::string& message) const;
  SceneObject* Object(const ScriptCommand& command) const;
  // The commands by what they act on: input, one object (and its component), the preference
  // store, the run itself.
  Outcome OnInput(const ScriptCommand& command, SceneObject* object);
  Outcome OnObject(const ScriptCommand& command, SceneObject& object, Component* component);
  Outcome OnPrefs(const ScriptCommand& command);
  Outcome OnRun(const ScriptCommand& command);

  Engine& engine_;
  std::string file_;
  Output output_;
  std::function<std::string()> periodFigures_;
};

}  // namespace engine
