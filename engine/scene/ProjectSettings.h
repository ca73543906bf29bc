#pragma once
// Project settings, from <content>/project.toml: the first scene, time settings, layer names
// and the named input axes.
//
//   startScene = "Splash"
//   [time]
//   physicsStep = 0.02
//   maxFrameTime = 0.333
//   [layers]
//   names = ["Default", "TransparentFX", "Ignore Raycast", "Ground"]
//   [[axis]]
//   name = "Horizontal"
//   positive = ["D", "Right"]
//   negative = ["A", "Left"]
//   sensitivity = 3
//   gravity = 3

#include <filesystem>
#include <map>
#include <string_view>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Value.h"
#include "engine/input/Axes.h"

namespace engine {

// Accepted lengths, in seconds, of the physics step and of the longest frame counted.
inline constexpr double kMinPhysicsStep = 0.001;
inline constexpr double kMaxPhysicsStep = 0.1;
inline constexpr double kMaxFrameTimeLimit = 1.0;

struct ProjectSettings {
  std::string startScene;
  TimeSettings time;
  std::vector<std::string> layerNames;
  std::vector<AxisDefinition> axes;
  // Sections that engine modules read themselves: [render], [physics], [audio], [ui] tables and
  // the [[quality]] array of tables, kept as written (with their lines) for the module to check.
  std::map<std::string, Value> sections;
  std::string source;  // the file, for the modules' messages
  const Value* Section(std::string_view name) const;
};

// Errors are "FILE:LINE: problem" lines; nothing is returned when there are any.
std::optional<ProjectSettings> ReadProjectSettings(const std::filesystem::path& file,
                                                   std::vector<std::string>& errors);

}  // namespace engine
