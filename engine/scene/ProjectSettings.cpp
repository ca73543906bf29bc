/*
 * Turns a project's TOML file into a ProjectSettings, or into a list of problems and no settings
 * at all. ReadProjectSettings parses the file and hands the root value to a Reader, which walks
 * the entries and carries on after a bad one, so that one run can report several problems. Both
 * work on the caller's error vector and compare its size with the size before reading to tell
 * whether this file went wrong. Sections meant for other modules get only a check of their outer
 * kind and are copied through for Section to find.
 */
#include "engine/scene/ProjectSettings.h"

#include <fmt/format.h>

#include "engine/core/SettingTraits.h"
#include "engine/scene/TomlReader.h"

namespace engine {

namespace {

// Lives for one read only: it holds a reference to the caller's error vector, which must outlive
// it.
class Reader {
 public:
  Reader(std::string source, std::vector<std::string>& errors)
      : source_(std::move(source)), errors_(errors), errorsBefore_(errors.size()) {}

  void Error(int line, const std::string& message) {
    errors_.push_back(fmt::format("{}:{}: {}", source_, line, message));
  }

  // Writes `out` only on success; on failure the problem is already reported, so callers need only
  // skip the assignment.
  bool Number(const Value& v, double& out, const char* what) {
    if (!v.IsNumber()) {
      Error(v.line, fmt::format("'{}' must be a number", what));
      return false;
    }
    // Some of these are kept as floats: each must be finite as one.
    float kept = 0.0f;
    // `kept` is thrown away, as only the check matters. 1e39 is finite as a double but beyond the
    // largest float (about 3.4e38), so it is turned down here rather than becoming infinite in a
    // later cast.
    if (auto problem = StoreFinite(v.AsNumber(), kept)) {
      Error(v.line, fmt::format("'{}': {}", what, *problem));
      return false;
    }
    out = v.AsNumber();
    return true;
  }

  // Appends to `out` the names that are known and reports each of the others on its own line, so
  // one misspelt key does not hide the next.
  void Keys(const Value& v, std::vector<KeyCodeValue>& out, const char* what) {
    if (v.kind != Value::Kind::Array) {
      Error(v.line, fmt::format("'{}' must be an array of key names", what));
      return;
    }
    for (const Value& item : v.items) {
      // Stays empty both for an item that is not a string and for a name that KeyFromName does not
      // know, so one message serves both.
      std::optional<KeyCodeValue> key;
      if (item.kind == Value::Kind::String) key = KeyFromName(item.text);
      if (!key) {
        Error(item.line, fmt::format("'{}': unknown key name {}", what,
                                     item.kind == Value::Kind::String ? "'" + item.text + "'" : item.KindName()));
        continue;
      }
      out.push_back(*key);
    }
  }

  void Axis(const Value& table, ProjectSettings& settings) {
    if (table.kind != Value::Kind::Table) {
      Error(table.line, "write axes as [[axis]] tables");
      return;
    }
    // Keys absent from the table leave the defaults of AxisDefinition in place.
    AxisDefinition def;
    for (const auto& [key, v] : table.entries) {
      double number = 0.0;
      if (key == "name") {
        if (v.kind == Value::Kind::String && !v.text.empty()) {
          def.name = v.text;
        } else {
          Error(v.line, "axis 'name' must be a non-empty string");
        }
      } else if (key == "positive") {
        Keys(v, def.positive, "positive");
      } else if (key == "negative") {
        Keys(v, def.negative, "negative");
      } else if (key == "sensitivity" && Number(v, number, "sensitivity")) {
        def.sensitivity = static_cast<float>(number);
      } else if (key == "gravity" && Number(v, number, "gravity")) {
        def.gravity = static_cast<float>(number);
      } else if (key == "deadZone" && Number(v, number, "deadZone")) {
        def.deadZone = static_cast<float>(number);
      } else if (key == "snap" || key == "invert") {
        if (v.kind != Value::Kind::Bool) {
          Error(v.line, fmt::format("'{}' must be true or false", key));
        } else if (key == "snap") {
          def.snap = v.boolean;
        } else {
          def.invert = v.boolean;
        }
      } else if (key != "sensitivity" && key != "gravity" && key != "deadZone") {
        // A number key whose value was refused by Number also falls through to this last
        // condition, which is why it names the three again: sensitivity = "fast" gives one
        // problem, not a second one about an unknown key.
        Error(v.line, fmt::format("unknown axis key '{}' (known: name, positive, negative, "
                                  "sensitivity, gravity, deadZone, snap, invert)",
                                  key));
      }
    }
    if (def.name.empty()) {
      Error(table.line, "axis without a 'name'");
      return;
    }
    for (const AxisDefinition& other : settings.axes) {
      if (other.name == def.name) Error(table.line, fmt::format("axis '{}' is defined twice", def.name));
    }
    // An axis with problems is still added. This lets later axes be compared with its name, and
    // does no harm because any error makes ReadProjectSettings drop the whole result.
    settings.axes.push_back(std::move(def));
  }

  void Read(const Value& root, ProjectSettings& settings) {
    for (const auto& [key, v] : root.entries) {
      if (key == "startScene") {
        if (v.kind == Value::Kind::String && !v.text.empty()) {
          settings.startScene = v.text;
        } else {
          Error(v.line, "'startScene' must be a scene name");
        }
      } else if (key == "time" && v.kind == Value::Kind::Table) {
        for (const auto& [tkey, tv] : v.entries) {
          double number = 0.0;
          if (tkey == "physicsStep" && Number(tv, number, "physicsStep")) {
            // Shorter steps cost a frame more than it lasts; longer ones let bodies pass through
            // each other.
            if (number >= kMinPhysicsStep && number <= kMaxPhysicsStep) {
              settings.time.physicsStep = number;
            } else {
              // Both limits are themselves accepted: 0.001 and 0.1 pass, while 0.5 ends up here.
              Error(tv.line, fmt::format("'time.physicsStep' is {}; it must lie between {} and {} seconds",
                                         number, kMinPhysicsStep, kMaxPhysicsStep));
            }
          } else if (tkey == "maxFrameTime" && Number(tv, number, "maxFrameTime")) {
            // A frame counted longer than this would be made up by ever more physics steps.
            if (number > 0.0 && number <= kMaxFrameTimeLimit) {
              settings.time.maxFrameTime = number;
            } else {
              Error(tv.line, fmt::format("'time.maxFrameTime' is {}; it must be above 0 and at most {} "
                                         "seconds",
                                         number, kMaxFrameTimeLimit));
            }
          } else if (tkey != "physicsStep" && tkey != "maxFrameTime") {
            Error(tv.line, fmt::format("unknown key 'time.{}'", tkey));
          }
        }
      } else if (key == "layers" && v.kind == Value::Kind::Table) {
        const Value* names = v.Find("names");
        // An empty array passes and leaves no layer names; a [layers] table without `names`, or
        // with 33 of them, is refused.
        if (!names || names->kind != Value::Kind::Array || names->items.size() > 32) {
          Error(v.line, "'layers.names' must be an array of at most 32 names");
          continue;
        }
        for (const Value& n : names->items) {
          if (n.kind != Value::Kind::String) {
            Error(n.line, "layer names must be strings");
            continue;
          }
          settings.layerNames.push_back(n.text);
        }
        for (const auto& [lkey, lv] : v.entries) {
          if (lkey != "names") Error(lv.line, fmt::format("unknown key 'layers.{}'", lkey));
        }
      } else if (key == "axis" && v.kind == Value::Kind::Array) {
        for (const Value& table : v.items) Axis(table, settings);
      } else if (key == "render" || key == "physics" || key == "audio" || key == "ui" ||
                 key == "quality") {
        // Only the outer kind is checked: [[quality]] gives an array, whereas a single [quality]
        // gives a table and is refused.
        const bool wanted = key == "quality" ? v.kind == Value::Kind::Array : v.kind == Value::Kind::Table;
        if (!wanted) {
          Error(v.line, key == "quality" ? "write quality levels as [[quality]] tables"
                                         : fmt::format("'{}' must be a table: write [{}]", key, key));
          continue;
        }
        // A copy, since the parsed root is local to ReadProjectSettings and the settings outlive
        // it.
        settings.sections[key] = v;
      } else {
        // Also reached by a known key of the wrong kind, such as time = 5, hence "or malformed".
        Error(v.line, fmt::format("unknown or malformed project setting '{}'", key));
      }
    }
    // The list may hold earlier problems of other files; only this file's count here.
    if (settings.startScene.empty() && errors_.size() == errorsBefore_) {
      Error(1, "'startScene' is missing");
    }
  }

 private:
  std::string source_;
  std::vector<std::string>& errors_;
  const std::size_t errorsBefore_;
};

}  // namespace

// Returns nullptr when the file has no such section. The pointer leads into `sections`, so it is
// good only while these settings live and that entry stays.
const Value* ProjectSettings::Section(std::string_view name) const {
  auto it = sections.find(std::string(name));
  return it == sections.end() ? nullptr : &it->second;
}

std::optional<ProjectSettings> ReadProjectSettings(const std::filesystem::path& file,
                                                   std::vector<std::string>& errors) {
  std::string error;
  std::optional<Value> root = ReadTomlFile(file, error);
  if (!root) {
    errors.push_back(error);
    return std::nullopt;
  }
  ProjectSettings settings;
  settings.source = file.string();
  const std::size_t before = errors.size();
  Reader(file.string(), errors).Read(*root, settings);
  // All or nothing: values stored before or after a problem do not reach the caller. Comparing
  // with `before`, not with zero, lets a caller gather the errors of several files in one vector.
  if (errors.size() != before) return std::nullopt;
  return settings;
}

}  // namespace engine
