/*
 * Turns the parsed [[quality]] array into quality levels, or falls back to the built-in five. Each
 * table goes through LevelReader, which checks it key by key and adds its complaints to the
 * caller's error list. Reading carries on after a bad level, so one run reports problems from the
 * whole section. A single new error discards everything read, so callers get either the complete
 * set or the defaults, never a mixture.
 */
#include "engine/render/Quality.h"

#include <fmt/format.h>

namespace engine {

QualitySettings DefaultQualitySettings() {
  QualitySettings s;
  // Values follow the field order of QualityLevel: name, renderScale, msaaSamples, drawDistance,
  // postProcessing, bloom. Rows that leave out the last one keep bloom at true, so only Medium
  // turns it off.
  s.levels = {
      {"Very Low", 0.5f, 0, 0.35f, false},
      {"Low", 0.67f, 0, 0.5f, false},
      {"Medium", 0.8f, 0, 0.7f, true, false},
      {"High", 1.0f, 0, 0.85f, true},
      {"Ultra", 1.0f, 4, 1.0f, true},
  };
  // An index into the list above (Medium), to be kept in step when levels are added or reordered.
  s.defaultLevel = 2;
  return s;
}

namespace {

// Keeps references to the source name and error list, so it must not outlive either.
class LevelReader {
 public:
  LevelReader(const std::string& source, std::vector<std::string>& errors)
      : source_(source), errors_(errors) {}

  void Error(int line, const std::string& message) {
    errors_.push_back(fmt::format("{}:{}: {}", source_, line, message));
  }

  bool Fraction(const Value& v, const char* key, float low, float& out) {
    // Written as !(value > low) so that NaN is refused too. The lower bound itself is excluded,
    // and `out` keeps its old value on failure.
    if (!v.IsNumber() || !(v.AsNumber() > low) || v.AsNumber() > 1.0) {
      Error(v.line, fmt::format("'{}' must be a number above {} and at most 1", key, low));
      return false;
    }
    out = static_cast<float>(v.AsNumber());
    return true;
  }

  bool Level(const Value& table, QualityLevel& level, bool& isDefault) {
    if (table.kind != Value::Kind::Table) {
      Error(table.line, "write quality levels as [[quality]] tables");
      return false;
    }
    bool ok = true;
    for (const auto& [key, v] : table.entries) {
      if (key == "name") {
        if (v.kind != Value::Kind::String || v.text.empty()) {
          Error(v.line, "'name' must be a non-empty string");
          ok = false;
        } else {
          level.name = v.text;
        }
      } else if (key == "renderScale") {
        // The bound sits just under 0.25 so that exactly 0.25 is accepted. Fraction stands before
        // `&& ok` so that it still runs, and reports, after an earlier key has failed.
        ok = Fraction(v, "renderScale", 0.25f - 1e-6f, level.renderScale) && ok;
      } else if (key == "drawDistance") {
        ok = Fraction(v, "drawDistance", 0.05f, level.drawDistance) && ok;
      } else if (key == "msaa") {
        const bool valid = v.kind == Value::Kind::Int &&
                           (v.integer == 0 || v.integer == 2 || v.integer == 4 || v.integer == 8);
        if (!valid) {
          Error(v.line, "'msaa' must be 0, 2, 4 or 8 (samples per pixel)");
          ok = false;
        } else {
          level.msaaSamples = static_cast<int>(v.integer);
        }
      } else if (key == "postProcessing" || key == "bloom" || key == "default") {
        if (v.kind != Value::Kind::Bool) {
          Error(v.line, fmt::format("'{}' must be true or false", key));
          ok = false;
        } else if (key == "default") {
          isDefault = v.boolean;
        } else if (key == "bloom") {
          level.bloom = v.boolean;
        } else {
          level.postProcessing = v.boolean;
        }
      } else {
        Error(v.line, fmt::format("unknown quality key '{}' (known: name, renderScale, msaa, "
                                  "drawDistance, postProcessing, bloom, default)",
                                  key));
        ok = false;
      }
    }
    // Reported only when nothing else failed; otherwise a rejected 'name' would be followed by a
    // second message about the same key.
    if (level.name.empty() && ok) {
      Error(table.line, "quality level without a 'name'");
      ok = false;
    }
    return ok;
  }

 private:
  const std::string& source_;
  std::vector<std::string>& errors_;
};

}  // namespace

QualitySettings ReadQualityLevels(const Value* section, const std::string& source,
                                  std::vector<std::string>& errors) {
  if (!section) return DefaultQualitySettings();
  // The list may already hold problems from elsewhere; only those added from here on lead to the
  // defaults.
  const std::size_t errorsBefore = errors.size();
  LevelReader reader(source, errors);
  if (section->kind != Value::Kind::Array) {
    reader.Error(section->line, "write quality levels as [[quality]] tables");
    return DefaultQualitySettings();
  }
  if (section->items.empty()) {
    reader.Error(section->line, "[[quality]] needs at least one level");
    return DefaultQualitySettings();
  }
  QualitySettings settings;
  int defaultLine = 0;
  for (const Value& table : section->items) {
    QualityLevel level;
    bool isDefault = false;
    // Skipping a level shifts the indices of later ones, which does no harm: the error it left
    // makes the function return the defaults.
    if (!reader.Level(table, level, isDefault)) continue;
    for (const QualityLevel& other : settings.levels) {
      if (other.name == level.name) reader.Error(table.line, fmt::format("quality level '{}' is defined twice", level.name));
    }
    if (isDefault) {
      if (defaultLine != 0) {
        reader.Error(table.line, fmt::format("a second default quality level (the first is at line {})", defaultLine));
      }
      defaultLine = table.line;
      // The size before push_back is the index this level is about to get, so this has to come
      // first.
      settings.defaultLevel = static_cast<int>(settings.levels.size());
    }
    settings.levels.push_back(std::move(level));
  }
  if (errors.size() != errorsBefore) return DefaultQualitySettings();
  // Without a marked default, players start in the middle of the range.
  if (defaultLine == 0) settings.defaultLevel = static_cast<int>(settings.levels.size() - 1) / 2;
  return settings;
}

}  // namespace engine
